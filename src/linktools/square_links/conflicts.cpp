#include "linktools/square_links/conflicts.h"

#include <limits>
#include <optional>
#include <ranges>
#include <utility>

#include "containers/envelope_index.h"
#include "linktools/square_links/router.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::squaring {
namespace {

constexpr int kMostPasses = 20;
constexpr int kMostConflicts = 9999;
// The links of a node with more than this keep their first routes. They overlap whichever sides they take, and each
// try would be held against all the others: hours for a hub of some thousand links.
constexpr int kLargestSearchedDegree = 256;

// Ends included.
bool SegmentsTouch(WKSPoint p1, WKSPoint p2, WKSPoint q1, WKSPoint q2, double tolerance) {
  const WKSPoint p = p2 - p1;
  const WKSPoint q = q2 - q1;
  const WKSPoint between = q1 - p1;
  const double cross = p.Cross(q);
  if (std::abs(cross) <= tolerance) {
    if (std::abs(between.Cross(q)) > tolerance || std::abs(between.Cross(p)) > tolerance) return false;
    return p1.Dot(p) <= std::max(q1.Dot(p), q2.Dot(p)) && std::min(q1.Dot(p), q2.Dot(p)) <= p2.Dot(p);
  }
  const double alongP = between.Cross(q) / cross;
  const double alongQ = between.Cross(p) / cross;
  return alongP >= 0 && alongP <= 1 && alongQ >= 0 && alongQ <= 1;
}

// The box of a route whose segments all run level or upright, and the length of its shortest segment. Two such
// segments can touch only when their boxes lie within tolerance / shortest of each other (the collinear test of
// SegmentsTouch lets them stand that far apart), plus a rounding margin. The coordinates are kept well inside the
// range where differences and products stay exact to a few units in the last place.
struct SquareShape {
  WKSEnvelope box;
  double shortest = 0;
  double largest = 0;
};

constexpr double kLargestCoordinate = 1e150;
constexpr double kShortestSegment = 1e-150;

std::optional<SquareShape> SquareShapeOf(const std::vector<WKSPoint>& points) {
  SquareShape shape{WKSEnvelope::Of(points), std::numeric_limits<double>::infinity(), 0};
  for (size_t i = 0; i < points.size(); ++i) {
    const WKSPoint p = points[i];
    const double size = std::max(std::abs(p.x), std::abs(p.y));
    if (!(size <= kLargestCoordinate)) return std::nullopt;
    shape.largest = std::max(shape.largest, size);
    if (i == 0) continue;
    const WKSPoint q = points[i - 1];
    double length = 0;
    if (p.x == q.x) {
      length = std::abs(p.y - q.y);
    } else if (p.y == q.y) {
      length = std::abs(p.x - q.x);
    }
    if (!(length >= kShortestSegment)) return std::nullopt;
    shape.shortest = std::min(shape.shortest, length);
  }
  return shape;
}

WKSEnvelope BoxOf(WKSPoint p, WKSPoint q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// False whenever in doubt.
bool LieApart(WKSPoint p1, WKSPoint p2, const WKSEnvelope& box, double margin) {
  return std::min(p1.x, p2.x) - box.xMax > margin || box.xMin - std::max(p1.x, p2.x) > margin ||
         std::min(p1.y, p2.y) - box.yMax > margin || box.yMin - std::max(p1.y, p2.y) > margin;
}

using MaybeShape = std::optional<SquareShape>;

int CountTouches(const std::vector<WKSPoint>& a, const MaybeShape& shapeA, const std::vector<WKSPoint>& b,
                 const MaybeShape& shapeB, int limit, double tolerance) {
  // Between two square routes, pairs of segments too far apart to touch are passed over.
  const bool bothSquare = shapeA && shapeB;
  double margin = std::numeric_limits<double>::infinity();
  if (bothSquare) {
    margin = 2 * std::max(tolerance, 0.0) / std::min(shapeA->shortest, shapeB->shortest) +
             1e-9 * (1 + std::max(shapeA->largest, shapeB->largest));
  }
  int count = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    if (bothSquare && LieApart(a[i - 1], a[i], shapeB->box, margin)) continue;
    for (size_t j = 1; j < b.size(); ++j) {
      if (bothSquare && LieApart(a[i - 1], a[i], BoxOf(b[j - 1], b[j]), margin)) continue;
      if (SegmentsTouch(a[i - 1], a[i], b[j - 1], b[j], tolerance) && ++count > limit) return count;
    }
  }
  return count;
}

int CountCrossings(const LinkRoute& a, const MaybeShape& shapeA, const LinkRoute& b, const MaybeShape& shapeB,
                   int limit, double tolerance) {
  const int touches = CountTouches(a.points, shapeA, b.points, shapeB, limit, tolerance);
  const bool sameStart = EqualPoints(a.FromPoint(), b.FromPoint(), tolerance);
  const bool sameEnd = EqualPoints(a.ToPoint(), b.ToPoint(), tolerance);
  const bool aFollows = EqualPoints(a.FromPoint(), b.ToPoint(), tolerance);
  const bool bFollows = EqualPoints(a.ToPoint(), b.FromPoint(), tolerance);
  if (a.BendCount() > 0 || b.BendCount() > 0) return touches - (sameStart || aFollows) - (sameEnd || bFollows);
  // Two straight links count as overlapping when they are twins, and also when one runs on from the other.
  if ((sameStart && sameEnd) || aFollows || bFollows) return 2;
  return touches - (sameStart || sameEnd);
}

// The lower the better.
struct Score {
  int conflicts = 0;
  int bends = 0;

  bool IsGoodEnough() const { return conflicts == 0 && bends < 2; }
  friend auto operator<=>(const Score&, const Score&) = default;
};

struct Choice {
  Score score;
  // Nothing when the route that the link has is still the best.
  std::optional<std::pair<Side, Side>> sides;
};

WKSEnvelope ExtentOf(std::span<LinkRoute* const> routes) {
  WKSEnvelope extent;
  for (const LinkRoute* route : routes) extent.Unite(route->extent);
  return extent;
}

class Resolver {
 public:
  Resolver(std::span<LinkRoute* const> routes, double unitLength, double tolerance)
      : unitLength_(unitLength), tolerance_(tolerance), index_(ExtentOf(routes)) {
    for (LinkRoute* route : routes) index_.Add(route);
    // Kept by rank only when the ranks number the routes.
    if (std::ranges::equal(routes, std::views::iota(0, std::ssize(routes)), {}, &LinkRoute::rank)) {
      for (const LinkRoute* route : routes) shapes_.push_back(SquareShapeOf(route->points));
    }
  }

  // Answers whether the link has a new route.
  bool ResolveConflicts(LinkRoute& route) {
    if (std::max(route.fromNode->degree, route.toNode->degree) > kLargestSearchedDegree) return false;
    neighbours_ = index_.Meeting(route.extent.Expanded(unitLength_),
                                 [](const LinkRoute* a, const LinkRoute* b) { return a->rank < b->rank; });
    std::erase(neighbours_, &route);
    const Choice best = ChooseSides(route);
    if (best.sides) Reroute(route, best.sides->first, best.sides->second);
    if (best.score.conflicts >= 2) Queue(route);
    return best.sides.has_value();
  }

  // Hands over the links that wait for another turn.
  std::vector<LinkRoute*> TakeQueue() {
    for (LinkRoute* route : queue_) route->state = RouteState::Free;
    return std::exchange(queue_, {});
  }

 private:
  int CountConflicts(const LinkRoute& route, int limit) const {
    const MaybeShape shape = SquareShapeOf(route.points);
    int count = 0;
    for (const LinkRoute* neighbour : neighbours_) {
      count += CountCrossings(route, shape, *neighbour, ShapeOf(*neighbour), limit, tolerance_);
      if (count >= limit) break;
    }
    return count;
  }

  Choice ChooseSides(const LinkRoute& route) {
    Choice best = {{CountConflicts(route, kMostConflicts), route.BendCount()}, std::nullopt};
    candidate_.points = route.points;
    for (const Side fromSide : kSides) {
      for (const Side toSide : kSides) {
        if (best.score.IsGoodEnough()) return best;
        if (!RouteByCase(candidate_, fromSide, toSide, Pass::Conflict, unitLength_)) continue;
        if (best.score.conflicts == 0 && best.score.bends <= candidate_.BendCount()) continue;
        const Score score = {CountConflicts(candidate_, best.score.conflicts + 1), candidate_.BendCount()};
        if (score < best.score) best = {score, std::pair(fromSide, toSide)};
      }
    }
    return best;
  }

  void Reroute(LinkRoute& route, Side fromSide, Side toSide) {
    if (fromSide != route.fromSide) QueueNeighbourRoutes(*route.fromNode, route);
    if (toSide != route.toSide) QueueNeighbourRoutes(*route.toNode, route);
    route.fromSide = fromSide;
    route.toSide = toSide;
    index_.Remove(&route);
    RouteByCase(route, fromSide, toSide, Pass::Conflict, unitLength_);
    index_.Add(&route);
    if (std::cmp_less(route.rank, shapes_.size())) shapes_[route.rank] = SquareShapeOf(route.points);
  }

  MaybeShape ShapeOf(const LinkRoute& route) const {
    return std::cmp_less(route.rank, shapes_.size()) ? shapes_[route.rank] : SquareShapeOf(route.points);
  }

  void QueueNeighbourRoutes(const RouteNode& node, const LinkRoute& route) {
    for (const RoutePort& port : node.ports) {
      if (port.route != &route) Queue(*port.route);
    }
  }

  void Queue(LinkRoute& route) {
    if (route.state != RouteState::Free) return;
    queue_.push_back(&route);
    route.state = RouteState::Queued;
  }

  const double unitLength_;
  const double tolerance_;
  EnvelopeIndex<LinkRoute, &LinkRoute::extent> index_;
  std::vector<LinkRoute*> queue_;
  // By rank: the shape of each route as it stands.
  std::vector<MaybeShape> shapes_;
  // For the link at hand: the others within the unit length of its extent, and the route being tried.
  std::vector<LinkRoute*> neighbours_;
  LinkRoute candidate_;
};

}  // namespace

int CountRouteCrossings(const LinkRoute& a, const LinkRoute& b, int limit, double tolerance) {
  return CountCrossings(a, SquareShapeOf(a.points), b, SquareShapeOf(b.points), limit, tolerance);
}

void ResolveAllConflicts(CancelPoller& poller, std::span<LinkRoute* const> routes, double unitLength,
                         double tolerance) {
  Resolver resolver(routes, unitLength, tolerance);
  for (LinkRoute* route : poller.WhileRunning(routes)) {
    if (route->state == RouteState::Free) resolver.ResolveConflicts(*route);
  }
  // After a pass that changes nothing, no later one would.
  bool changed = true;
  for (int pass = 0; pass < kMostPasses && std::exchange(changed, false); ++pass) {
    const std::vector<LinkRoute*> waiting = resolver.TakeQueue();
    for (LinkRoute* route : poller.WhileRunning(waiting)) changed |= resolver.ResolveConflicts(*route);
  }
}

}  // namespace tevrin::squaring
