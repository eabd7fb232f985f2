#include "hierarchical/main_line_tree/placement.h"

#include <ranges>

#include "framework/angles.h"
#include "hierarchical/main_line_tree/columns.h"
#include "hierarchical/main_line_tree/tree_walk.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::main_line {
namespace {

using enum vexoTevrinAlgoDirection;

// A way that is no longer than this has no direction of its own, and counts as pointing along x.
constexpr double kShortestWay = 1e-5;

// Borrowed: the greatest depth in a node's subtree.
int32_t& DeepestLevelOf(AlgTevNode* node) { return node->descendants; }

// In [0, 2 pi], and rising toward the higher columns as it passes the growth direction.
double SortAngle(WKSPoint way, vexoTevrinAlgoDirection direction) {
  const double length = way.Norm();
  const WKSPoint unit = length > kShortestWay && std::isfinite(length) ? way / length : WKSPoint{1, 0};
  const double fromXAxis = std::acos(std::clamp(unit.x, -1.0, 1.0));
  const double elevation = std::asin(std::clamp(unit.y, -1.0, 1.0));
  double angle = 0;
  switch (direction) {
    case TowardNegativeX:
      angle = unit.y > 0 ? 2 * kPi - fromXAxis : fromXAxis;
      break;
    case TowardNegativeY:
      angle = unit.x >= 0 ? elevation + 3 * kPi / 2 : kPi / 2 - elevation;
      break;
    case TowardPositiveX:
      angle = unit.y >= 0 ? 3 * kPi / 2 - fromXAxis : fromXAxis - kPi / 2;
      break;
    default:
      angle = unit.x >= 0 ? elevation : kPi - elevation;
  }
  return angle < 0 ? angle + 2 * kPi : angle;
}

// `weight` takes the angle under which the drawn link leaves its node, or that of its port where it does not start at
// the node itself. `angleKey` takes the angle of the straight line.
void LinkAngleKeys(AlgTevLink* link, vexoTevrinAlgoDirection direction, const TevrinAlgorithm& run) {
  LinkSegment leaving = link->flag ? link->GetLastSegment(run.spatialReference.Get(), run.tolerance)
                                   : link->GetFirstSegment(run.spatialReference.Get(), run.tolerance);
  if (link->flag) std::swap(leaving.start, leaving.end);
  const WKSPoint node = link->from->position;
  const bool startsAtNode = EqualPoints(leaving.start, node, run.tolerance);
  link->weight = SortAngle(startsAtNode ? leaving.end - leaving.start : leaving.start - node, direction);
  link->angleKey = SortAngle(link->to->position - node, direction);
}

void SortOutLinks(AlgTevNode* node, vexoTevrinAlgoDirection direction, const TevrinAlgorithm& run) {
  if (node->outLinks.size() < 2) return;
  for (AlgTevLink* link : node->outLinks) {
    if (!IsCut(link)) LinkAngleKeys(link, direction, run);
  }
  std::ranges::sort(node->outLinks, {},
                    [](const AlgTevLink* link) { return std::tuple(link->weight, link->angleKey, link->sortKey3); });
}

void ComputeSubtreeInfo(const NodeList& tree, vexoTevrinAlgoDirection direction, TevrinAlgorithm& run) {
  const auto childrenFirst = tree | std::views::reverse;
  for (AlgTevNode* node : run.WhileRunning(childrenFirst)) {
    DeepestLevelOf(node) = DepthOf(node);
    for (const AlgTevLink* link : node->outLinks) {
      if (!IsCut(link)) DeepestLevelOf(node) = std::max(DeepestLevelOf(node), DeepestLevelOf(link->to));
    }
    SortOutLinks(node, direction, run);
  }
}

// Answers the leaf that the first of the deepest branches below the node ends in.
AlgTevNode* FollowDeepestBranch(AlgTevNode* node) {
  const auto leadsDeepest = [](const AlgTevLink* link) {
    return !IsCut(link) && DeepestLevelOf(link->to) == DeepestLevelOf(link->from);
  };
  while (DepthOf(node) < DeepestLevelOf(node)) node = (*std::ranges::find_if(node->outLinks, leadsDeepest))->to;
  return node;
}

// From its leaf up to the root. Where all branches go to one side, each of its links moves to the end of the list at
// which the packing begins.
void MarkMainLine(AlgTevNode* leaf, BranchPlacement placement) {
  for (AlgTevNode* node = leaf; DepthOf(node) > 0;) {
    AlgTevLink* link = *std::ranges::find_if_not(node->inLinks, IsCut);
    node = link->from;
    link->state = node->state = kOnMainLine;
    if (placement == BranchPlacement::BothSides) continue;
    node->RemoveLink(link, LinkEnds::Outgoing);
    node->outLinks.insert(placement == BranchPlacement::FirstSide ? node->outLinks.size() : 0, link);
  }
  leaf->state = kOnMainLine;
}

// Along y the two sides change names.
BranchPlacement PlacementFor(BranchPlacement placement, vexoTevrinAlgoDirection direction) {
  if (direction != TowardNegativeY && direction != TowardPositiveY) return placement;
  if (placement == BranchPlacement::FirstSide) return BranchPlacement::SecondSide;
  return placement == BranchPlacement::SecondSide ? BranchPlacement::FirstSide : placement;
}

// In steps of the grid.
WKSPoint GridOffset(double depth, double column, vexoTevrinAlgoDirection direction) {
  switch (direction) {
    case TowardNegativeX:
      return {-depth, column};
    case TowardPositiveX:
      return {depth, -column};
    case TowardPositiveY:
      return {-column, depth};
    default:
      return {column, -depth};
  }
}

void PlaceNodes(const NodeList& tree, const TreeStyle& style, CancelPoller& poller) {
  const WKSPoint origin = tree.front()->position;
  for (AlgTevNode* node : poller.WhileRunning(tree)) {
    const WKSPoint steps = GridOffset(DepthOf(node), node->column, style.direction);
    node->position = origin + WKSPoint{steps.x * style.perpendicularSpacing, steps.y * style.alongSpacing};
  }
}

// The cut links too, which are written back again from here on.
void BendLinks(const NodeList& tree, const TreeStyle& style, CancelPoller& poller) {
  for (const AlgTevNode* node : poller.WhileRunning(tree)) {
    for (AlgTevLink* link : node->outLinks) {
      style.Bend(link);
      link->state = mark::kReached;
    }
  }
}

}  // namespace

void PlaceTree(const NodeList& tree, AlgTevNode* mainEnd, BranchPlacement placement, const TreeStyle& style,
               TevrinAlgorithm& run) {
  if (tree.size() < 2) return;
  ComputeSubtreeInfo(tree, style.direction, run);
  if (run.Cancelled()) return;

  AlgTevNode* root = tree.front();
  placement = PlacementFor(placement, style.direction);
  if (mainEnd || placement == BranchPlacement::BothSides) {
    MarkMainLine(FollowDeepestBranch(mainEnd ? mainEnd : root), placement);
  }
  const int levelCount = DeepestLevelOf(root) + 1;
  if (placement == BranchPlacement::FirstSide || placement == BranchPlacement::BothSides) {
    AssignColumns(root, levelCount, Columns::Negative, run);
  }
  if (placement != BranchPlacement::FirstSide) AssignColumns(root, levelCount, Columns::Positive, run);
  PlaceNodes(tree, style, run);
  BendLinks(tree, style, run);
}

}  // namespace tevrin::main_line
