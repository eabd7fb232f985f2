#include "linktools/square_links/fan_out.h"

#include <optional>

#include "brimlet/envelope.h"
#include "framework/angles.h"

namespace tevrin::squaring {
namespace {

// For each port of a node, the quadrant that it moves into.
using Slots = std::vector<std::optional<Quadrant>>;

struct SlotsOfSide {
  Side side;
  Quadrant before;
  Quadrant after;
};

constexpr SlotsOfSide kSlotsOfSides[] = {
    {Side::Top, Quadrant::UpRight, Quadrant::UpLeft},
    {Side::Left, Quadrant::UpLeft, Quadrant::DownLeft},
    {Side::Bottom, Quadrant::DownLeft, Quadrant::DownRight},
    {Side::Right, Quadrant::DownRight, Quadrant::UpRight},
};

// The ports of a node that have something in common, in the order in which they are worked on: from the first of them
// in the list, or, when they straddle the angle 0, from the first of those at the list's end. Rerouting can put ports
// of other groups between them, and those are passed over.
template <class IsMember>
std::vector<size_t> FindGroup(size_t portCount, IsMember isMember) {
  size_t start = 0;
  while (start < portCount && !isMember(start)) ++start;
  if (start == 0) {
    for (start = portCount; start > 0 && isMember(start - 1);) --start;
  }
  std::vector<size_t> group;
  for (size_t i = 0; i < portCount; ++i) {
    if (isMember((start + i) % portCount)) group.push_back((start + i) % portCount);
  }
  return group;
}

double EndSegmentLengthSquared(const RoutePort& port) {
  const LinkRoute& route = *port.route;
  const size_t segment = port.isToEnd ? route.BendCount() : 0;
  return route.points[segment].DistanceSquared(route.points[segment + 1]);
}

void SplitSidePorts(const std::vector<RoutePort>& ports, const SlotsOfSide& of, Slots& slots) {
  const std::vector<size_t> run =
      FindGroup(ports.size(), [&](size_t port) { return ports[port].EndSide() == of.side; });
  if (run.size() < 2) return;
  // Of two middle ports, the one with the longer end segment stays.
  size_t middle = (run.size() - 1) / 2;
  if (run.size() % 2 == 0 &&
      EndSegmentLengthSquared(ports[run[middle + 1]]) > EndSegmentLengthSquared(ports[run[middle]])) {
    ++middle;
  }
  for (size_t i = 0; i < run.size(); ++i) {
    if (i != middle) slots[run[i]] = i < middle ? of.before : of.after;
  }
}

void SpreadSlotPorts(const std::vector<RoutePort>& ports, const Slots& slots, Quadrant slot, double unitLength) {
  const std::vector<size_t> run = FindGroup(ports.size(), [&](size_t port) { return slots[port] == slot; });
  for (size_t i = 0; i < run.size(); ++i) {
    const double inQuadrant = static_cast<double>(i + 1) * (kPi / 2) / static_cast<double>(run.size() + 1);
    BendPortToAngle(ports[run[i]], inQuadrant + static_cast<int>(slot) * (kPi / 2), unitLength);
  }
}

void Transpose(WKSPoint& point) { std::swap(point.x, point.y); }

// The two below see a route from the port, with its end segment vertical. The direction is a unit vector.

void BendStraightRoute(std::vector<WKSPoint>& points, WKSPoint direction, double unitLength, bool hasRoom) {
  const WKSPoint end = points[0];
  const double halfway = (points[1].y + end.y) * 0.5;
  const WKSPoint tip =
      hasRoom ? end + unitLength * direction : WKSPoint{end.x + (halfway - end.y) / direction.y * direction.x, halfway};
  points.insert(points.begin() + 1, {tip, {end.x, tip.y}});
}

void BendFirstCorner(std::vector<WKSPoint>& points, WKSPoint direction, double unitLength) {
  const WKSPoint end = points[0];
  const WKSPoint corner = points[1];
  const WKSPoint next = points[2];
  const auto reachTo = [&](double x) { return (x - end.x) / direction.x; };

  // The third leg runs close beside the first, on the ray's side: the ray goes straight to it.
  if (points.size() > 3 && std::abs(next.x - corner.x) <= unitLength && reachTo(next.x) > 0 && points[3].x == next.x) {
    points[2].y = end.y + reachTo(next.x) * direction.y;
    points.erase(points.begin() + 1);
    return;
  }

  // The ray meets the second leg, and cuts the corner.
  const double meeting = end.x + (corner.y - end.y) / direction.y * direction.x;
  if (std::min(corner.x, next.x) < meeting && meeting < std::max(corner.x, next.x)) {
    points[1].x = meeting;
    return;
  }

  // The ray ends level with the middle of the second leg, or after one unit when it leads away from there. A new leg
  // joins it to the second.
  const double halfway = (next.x + corner.x) * 0.5;
  const double reach = reachTo(halfway);
  points[1] = reach > 0 ? WKSPoint{halfway, end.y + reach * direction.y} : end + unitLength * direction;
  points.insert(points.begin() + 2, {points[1].x, corner.y});
}

// Stands in for the two above where they would reach far out: a ray of one unit, stopped short where it would pass the
// level of the middle of the first leg so that the route does not turn back across it, and a leg that joins it to the
// second leg, or to the first when there is no other.
void BendShort(std::vector<WKSPoint>& points, WKSPoint direction, double unitLength) {
  const WKSPoint end = points[0];
  const WKSPoint corner = points[1];
  const double toHalfway = (corner.y - end.y) * 0.5 / direction.y;
  const WKSPoint tip = end + (toHalfway > 0 ? std::min(unitLength, toHalfway) : unitLength) * direction;
  if (points.size() == 2) {
    points.insert(points.begin() + 1, {tip, {end.x, tip.y}});
  } else {
    points[1] = tip;
    points.insert(points.begin() + 2, {tip.x, corner.y});
  }
}

}  // namespace

void FanOutPorts(const RouteNode& node, double unitLength) {
  Slots slots(node.ports.size());
  for (const SlotsOfSide& of : kSlotsOfSides) SplitSidePorts(node.ports, of, slots);
  for (const SlotsOfSide& of : kSlotsOfSides) SpreadSlotPorts(node.ports, slots, of.before, unitLength);
}

// A kept course may have more bends than the router gives, and is bent as well: left as it was, it would leave the node
// on top of the others.
void BendPortToAngle(const RoutePort& port, double angle, double unitLength) {
  std::vector<WKSPoint> points = port.route->points;
  WKSPoint direction = {std::cos(angle), std::sin(angle)};
  if (port.isToEnd) std::ranges::reverse(points);
  const bool isVertical = points[0].x == points[1].x;
  if (!isVertical) {
    std::ranges::for_each(points, Transpose);
    Transpose(direction);
  }

  // Where the ray runs nearly along the leg that it is to reach, or away from it, it meets that leg far beyond the
  // route, and the link would be drawn out across the diagram and back. A bent end therefore keeps within a unit of
  // the route as it ran, or takes the short bend.
  const std::vector<WKSPoint> unbent = points;
  if (points.size() == 2) {
    const double length = std::abs(points[1].y - points[0].y);
    BendStraightRoute(points, direction, unitLength, isVertical ? unitLength <= length : unitLength < length);
  } else {
    BendFirstCorner(points, direction, unitLength);
  }
  if (!WKSEnvelope::Of(unbent).Expanded(unitLength).Contains(points[1])) {
    points = unbent;
    BendShort(points, direction, unitLength);
  }

  if (!isVertical) std::ranges::for_each(points, Transpose);
  if (port.isToEnd) std::ranges::reverse(points);
  port.route->points = std::move(points);
}

}  // namespace tevrin::squaring
