// What the square-links engine works on: a route for each link, and a port for each of its ends at a node.
//
// All points are in the run's spatial reference, y up. Angles are radians in [0, 2 pi), counter-clockwise from +x.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "brimlet/envelope.h"
#include "component/com_ptr.h"
#include "interfaces/features.h"

namespace tevrin::squaring {

// The side of its node at which a link attaches.
enum class Side : uint8_t { Top, Right, Bottom, Left };
inline constexpr std::array<Side, 4> kSides = {Side::Top, Side::Right, Side::Bottom, Side::Left};

// Counter-clockwise from +x.
enum class Quadrant : uint8_t { UpRight, UpLeft, DownLeft, DownRight };

// The most bends that the router gives a link.
constexpr int kMostBends = 4;

enum class RouteState { Free, Queued, Preserved };

struct RouteNode;

struct LinkRoute {
  WKSPoint FromPoint() const { return points.front(); }
  WKSPoint ToPoint() const { return points.back(); }
  int BendCount() const { return static_cast<int>(points.size()) - 2; }
  std::span<const WKSPoint> Bends() const { return std::span(points).subspan(1, points.size() - 2); }

  // Keeps the two ends, and measures the extent anew.
  void SetRoute(std::span<const WKSPoint> bends);

  ComPtr<ITevrinInMemoryFeatureLink> link;
  RouteNode* fromNode = nullptr;
  RouteNode* toNode = nullptr;
  // The from point, the bends, the to point.
  std::vector<WKSPoint> points;
  WKSEnvelope extent;
  Side fromSide = Side::Right;
  Side toSide = Side::Right;
  // The product of the two degrees.
  int64_t weight = 0;
  // The place in the order in which links are routed.
  int rank = 0;
  RouteState state = RouteState::Free;
  // Only a link that has been given a square route is written back.
  bool isRouted = false;
};

struct RoutePort {
  Side EndSide() const { return isToEnd ? route->toSide : route->fromSide; }

  LinkRoute* route = nullptr;
  // From the node toward the link's other end.
  double angle = 0;
  bool isToEnd = false;
};

struct RouteNode {
  ComPtr<ITevrinInMemoryFeatureNode> node;
  // The number of its displayed links, routed or not.
  int degree = 0;
  WKSPoint position;
  // By rising angle.
  std::vector<RoutePort> ports;
};

// 0 between coincident points.
double SegmentAngle(WKSPoint start, WKSPoint end);
// A diagonal belongs to the side counter-clockwise from it.
Side SideFromAngle(double angle);

// Links between busy nodes choose first, and among those the longer ones.
bool IsRoutedBefore(const LinkRoute* a, const LinkRoute* b);

}  // namespace tevrin::squaring
