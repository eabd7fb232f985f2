#include "linktools/square_links/conflicts.h"

#include <optional>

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

int CountTouches(const std::vector<WKSPoint>& a, const std::vector<WKSPoint>& b, int limit, double tolerance) {
  int count = 0;
  for (size_t i = 1; i < a.size(); ++i) {
    for (size_t j = 1; j < b.size(); ++j) {
      if (SegmentsTouch(a[i - 1], a[i], b[j - 1], b[j], tolerance) && ++count > limit) return count;
    }
  }
  return count;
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
    int count = 0;
    for (const LinkRoute* neighbour : neighbours_) {
      count += CountRouteCrossings(route, *neighbour, limit, tolerance_);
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
  // For the link at hand: the others within the unit length of its extent, and the route being tried.
  std::vector<LinkRoute*> neighbours_;
  LinkRoute candidate_;
};

}  // namespace

int CountRouteCrossings(const LinkRoute& a, const LinkRoute& b, int limit, double tolerance) {
  const int touches = CountTouches(a.points, b.points, limit, tolerance);
  const bool sameStart = EqualPoints(a.FromPoint(), b.FromPoint(), tolerance);
  const bool sameEnd = EqualPoints(a.ToPoint(), b.ToPoint(), tolerance);
  const bool aFollows = EqualPoints(a.FromPoint(), b.ToPoint(), tolerance);
  const bool bFollows = EqualPoints(a.ToPoint(), b.FromPoint(), tolerance);
  if (a.BendCount() > 0 || b.BendCount() > 0) return touches - (sameStart || aFollows) - (sameEnd || bFollows);
  // Two straight links count as overlapping when they are twins, and also when one runs on from the other.
  if ((sameStart && sameEnd) || aFollows || bFollows) return 2;
  return touches - (sameStart || sameEnd);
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
