#include "hierarchical/smart_tree.h"

#include "framework/angles.h"

namespace tevrin {
namespace {

// In a direction that is none of the four, nodes neither enter the frame nor come back from it.
void ToFrame(AlgTevNode* node, vexoTevrinAlgoDirection direction) {
  using enum vexoTevrinAlgoDirection;
  const auto [x, y] = node->position;
  switch (direction) {
    case TowardNegativeX:
      node->newPosition = {y, -x};
      return;
    case TowardNegativeY:
      node->newPosition = {x, -y};
      return;
    case TowardPositiveX:
      node->newPosition = {y, x};
      return;
    case TowardPositiveY:
      node->newPosition = {x, y};
      return;
  }
}

void FromFrame(AlgTevNode* node, vexoTevrinAlgoDirection direction) {
  using enum vexoTevrinAlgoDirection;
  const auto [x, y] = node->newPosition;
  switch (direction) {
    case TowardNegativeX:
      node->position = {-y, x};
      return;
    case TowardNegativeY:
      node->position = {x, -y};
      return;
    case TowardPositiveX:
      node->position = {y, x};
      return;
    case TowardPositiveY:
      node->position = {x, y};
      return;
  }
}

// Counter-clockwise from straight behind the parent, in [0, 2 pi). It is no number for a child on top of its parent.
double FrameAngle(const AlgTevNode* child, const AlgTevNode* parent) {
  const WKSPoint way = child->newPosition - parent->newPosition;
  const double dx = std::abs(way.x);
  const double dy = std::abs(way.y);
  if (way.x >= 0) return way.y >= 0 ? std::atan(dy / dx) + kPi / 2 : std::atan(dx / dy);
  return way.y >= 0 ? std::atan(dx / dy) + kPi : std::atan(dy / dx) + 3 * kPi / 2;
}

// Grows the engine's list from its root to a spanning tree in the form that the tidy placement wants. A link that
// meets a node for the second time is cut: it moves from the directed lists to the `links` of its from-node.
class TreeWalk {
 public:
  TreeWalk(TreeLayoutEngine& engine, vexoTevrinAlgoDirection direction) : engine_(engine), direction_(direction) {}

  HRESULT OrientTree() {
    NodeList& tree = engine_.nodes;
    tree.resize(1);
    tree.front()->state = mark::kReached;
    DepthOf(tree.front()) = 0;
    ToFrame(tree.front(), direction_);

    bool isTree = true;
    for (int i = 0; i < tree.size(); ++i) {
      AlgTevNode* node = tree[i];
      const int firstChild = tree.size();
      const auto reach = [&](AlgTevNode* child) { Reach(child, node); };
      FollowTreeLinks(node, LinkEnds::Outgoing, reach);
      FollowTreeLinks(node, LinkEnds::Incoming, reach);
      SortSiblings(std::span(tree).subspan(firstChild), [](const AlgTevNode* child) { return child->layerPosition; });
      const bool isLeaf = firstChild == tree.size();
      FirstChildIndexOf(node) = isLeaf ? kNoChild : firstChild;
      LastChildIndexOf(node) = isLeaf ? kNoChild : tree.size() - 1;
      isTree = isTree && node->inLinks.size() <= 1;
    }
    engine_.levelCount = DepthOf(tree.back()) + 1;
    return isTree ? S_OK : E_FAIL;
  }

 private:
  // The child's `layerPosition` takes the angle by which it is sorted.
  void Reach(AlgTevNode* child, AlgTevNode* parent) {
    child->state = mark::kReached;
    DepthOf(child) = DepthOf(parent) + 1;
    ToFrame(child, direction_);
    child->layerPosition = FrameAngle(child, parent);
    engine_.nodes.push_back(child);
  }

  TreeLayoutEngine& engine_;
  const vexoTevrinAlgoDirection direction_;
};

// Ranges that are equal, or that only touch, do not overlap.
bool RangesOverlap(double low, double high, double otherLow, double otherHigh) {
  const auto isInside = [&](double value) { return otherLow < value && value < otherHigh; };
  return isInside(low) || isInside(high) || (low < otherLow && otherHigh < high);
}

// Moves a tree that overlaps the box of the earlier ones past that box's longer side: to the right of it, or above it.
void Separate(const NodeList& tree, WKSPoint gaps, WKSEnvelope& placed, CancelPoller& poller) {
  WKSEnvelope box;
  for (const AlgTevNode* node : tree) box.Include(node->position);
  if (!placed.IsEmpty() && RangesOverlap(box.xMin, box.xMax, placed.xMin, placed.xMax) &&
      RangesOverlap(box.yMin, box.yMax, placed.yMin, placed.yMax)) {
    const WKSPoint shift = placed.Height() > placed.Width() ? WKSPoint{placed.xMax - box.xMin + gaps.x, 0}
                                                            : WKSPoint{0, placed.yMax - box.yMin + gaps.y};
    for (AlgTevNode* node : poller.WhileRunning(tree)) node->MoveNode(shift, Move::By);
    box = WKSEnvelope::Of(std::array{box.LowerLeft() + shift, box.UpperRight() + shift});
  }
  placed.Unite(box);
}

}  // namespace

ParameterTable TevrinAlgoSmartTree::Parameters() {
  return {
      .properties =
          {
              {kPropDistancePerpendicularToNodes, style.perpendicularSpacing},
              {kPropDistanceAlongNodes, style.alongSpacing},
              {u"Subtree separation", subtreeSpacing_},
              {kPropBreakPoint, style.breakPoint},
              {kPropDirection, style.direction, KnownDirection},
              {kPropOrthogonalDisplay, style.orthogonal},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {kJsonDirection, style.direction, KnownDirection},
              {kJsonSpacingAlongDirection, style.alongSpacing},
              {kJsonSpacingPerpendicularToDirection, style.perpendicularSpacing},
              {u"SpacingBetweenSubtrees", subtreeSpacing_},
              {kJsonBreakPoint, style.breakPoint},
              {kJsonOrthogonalDisplay, style.orthogonal},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoSmartTree::Gather(GatheredFeatures& features) {
  RETURN_IF_FAILED(GatherSelection(features, {}));
  if (anchorEnabled != Selection::NodesOnly) return S_OK;
  features.links.Clear();
  return GetAllLinks(layer.Get(), features.links);
}

HRESULT TevrinAlgoSmartTree::LayoutTrees(LayoutGraph& graph, const TreeStyle& scaled) {
  const TidyDistances distances = {.levelStep = 2 * scaled.alongSpacing,
                                   .siblingDistance = scaled.perpendicularSpacing,
                                   .subtreeDistance = subtreeSpacing_ * UnitScale(graph)};
  AddVirtualRoot(graph, scaled.direction, scaled.perpendicularSpacing);
  WKSEnvelope placed;
  for (AlgTevNode* root : WhileRunning(graph.nodes)) {
    if (IsReached(root)) continue;
    TreeLayoutEngine engine;
    engine.nodes.push_back(root);
    RETURN_IF_FAILED(TreeWalk(engine, scaled.direction).OrientTree());
    engine.RunTidyTree(distances, *this);
    for (AlgTevNode* node : WhileRunning(engine.nodes)) FromFrame(node, scaled.direction);
    Separate(engine.nodes, {distances.subtreeDistance, distances.levelStep}, placed, *this);
  }
  for (AlgTevLink* link : WhileRunning(graph.links)) scaled.Bend(link);
  return S_OK;
}

void TevrinAlgoSmartTree::LayoutSubtree(TreeLayoutEngine& engine, const TreeStyle& treeStyle, CancelPoller& poller) {
  if (engine.nodes.size() < 2) return;
  // The walk lists the nodes anew, for the placement needs each level in the order of the sorted level above it.
  TreeWalk(engine, treeStyle.direction).OrientTree();
  engine.RunTidyTree({treeStyle.alongSpacing, treeStyle.perpendicularSpacing, treeStyle.perpendicularSpacing}, poller);
  for (AlgTevNode* node : poller.WhileRunning(engine.nodes)) FromFrame(node, treeStyle.direction);
  for (const AlgTevNode* node : poller.WhileRunning(engine.nodes)) {
    for (AlgTevLink* link : node->outLinks) treeStyle.Bend(link);
    for (AlgTevLink* link : node->links) treeStyle.Bend(link);
  }
}

}  // namespace tevrin
