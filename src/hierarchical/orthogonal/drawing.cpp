// From rows, columns and lanes to the map.
#include <ranges>

#include "framework/angles.h"
#include "hierarchical/orthogonal/steps.h"

namespace tevrin::orthogonal {
namespace {

// The distances of a loop's sides from its node, in steps.
constexpr double kLoopNear = 0.05;
constexpr double kLoopFar = 0.45;

// Sets only the bends at the lane and leaves the stub places empty for SpreadLinks. A node that
// already stands in the lane needs no bend: from column 0 to column 2 by lane 2, only kLaneStart
// is set, at the x of column 2 and the y of the from-node.
void Route(const GridLink& link, double laneX) {
  VertexList& route = link.link->vertices;
  route.assign(kRoutePointCount, WKSPoint::Empty());
  if (link.BendsAt(*link.from)) route[kLaneStart] = {laneX, link.from->node->position.y};
  if (link.BendsAt(*link.to)) route[kLaneEnd] = {laneX, link.to->node->position.y};
}

// Gives each parked link the route of the first one and makes it a full member of the component,
// so that SpreadLinks can move it aside on its own. `first` lies in the deque that grows here,
// which keeps references to its elements valid when one is added at the end.
void AddParallelLinks(const GridLink& first, Component& component) {
  for (AlgTevLink* parallel : first.parallelLinks) {
    parallel->vertices = first.link->vertices;
    component.Add({parallel, first.from, first.to, first.lane});
  }
}

template <class Points>
WKSPoint FirstPointOr(const Points& points, WKSPoint fallback) {
  const auto first = std::ranges::find_if_not(points, &WKSPoint::IsEmpty);
  return first == std::ranges::end(points) ? fallback : *first;
}

// 1 or -1 for each axis: the way in which most of the node's links set out, and 1 where they balance.
WKSPoint BusiestQuadrantOf(const GridNode& node) {
  WKSPoint balance;
  const auto count = [&](WKSPoint next) {
    // Only the direction counts, not the distance, so one long link does not outweigh two short
    // ones.
    const auto sign = [](double value) -> double { return (value > 0) - (value < 0); };
    const WKSPoint way = next - node.node->position;
    balance += {sign(way.x), sign(way.y)};
  };
  // Routes run from the from-node to the to-node, so an in-link is read from its end to find the
  // point next to this node.
  for (const GridLink* in : node.inLinks) {
    count(FirstPointOr(in->link->vertices | std::views::reverse, in->from->node->position));
  }
  for (const GridLink* out : node.outLinks) count(FirstPointOr(out->link->vertices, out->to->node->position));
  return {balance.x >= 0 ? 1.0 : -1.0, balance.y >= 0 ? 1.0 : -1.0};
}

}  // namespace

void AssignCoordinates(Component& component, WKSPoint step) {
  const WKSPoint origin = component.nodes.front().node->position;
  // The root is the origin and has no in-links. For the others, the from-node of an in-link comes
  // earlier in the walk, so its position is final when Route reads it.
  for (const GridNode& node : component.nodes | std::views::drop(1)) {
    node.node->position = origin + WKSPoint{step.x * node.column, step.y * node.row};
    // A copy, for the parallel links are appended to the list.
    for (const GridLink* link : std::vector(node.inLinks)) {
      Route(*link, origin.x + step.x * link->lane);
      AddParallelLinks(*link, component);
    }
  }
}

void DrawSquareLoops(const Component& component, WKSPoint step) {
  for (const GridNode& node : component.nodes) {
    if (LoopsOf(node.node).empty()) continue;
    const WKSPoint quadrant = BusiestQuadrantOf(node);
    const WKSPoint diagonal = {quadrant.x * step.x, quadrant.y * step.y};
    // With both steps at 2 and the quadrant up and to the right, the square runs from 0.1 to 0.9
    // on each axis, measured from the node.
    const WKSPoint inner = node.node->position + diagonal * kLoopNear;
    const WKSPoint outer = node.node->position + diagonal * kLoopFar;
    for (AlgTevLink* loop : LoopsOf(node.node)) {
      loop->vertices = {inner, {outer.x, inner.y}, outer, {inner.x, outer.y}, inner};
    }
  }
}

void TurnByAngle(const Component& component, double degrees, CancelPoller& poller) {
  degrees = NormalizeDegrees(degrees);
  if (degrees == 0 || component.nodes.size() < 2) return;
  const Turn turn(component.nodes.front().node->position, ToRadians(degrees));
  for (const GridNode& node : poller.WhileRunning(component.nodes)) {
    node.node->position = turn(node.node->position);
    for (AlgTevLink* loop : LoopsOf(node.node)) turn.ApplyTo(loop->vertices);
  }
  // By now the list holds the parallel links too. The loops are not in it, which is why they turn
  // along with their nodes above.
  for (const GridLink& link : poller.WhileRunning(component.links)) turn.ApplyTo(link.link->vertices);
}

}  // namespace tevrin::orthogonal
