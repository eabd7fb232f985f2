#include "hierarchical/smart_tree.h"

#include "containers/scratch_room.h"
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

// The angle under which a parent sees a child is the arc tangent of a ratio, added to the start of its quarter turn.
// Counted counter-clockwise from straight behind the parent, the quarters are: behind on the +x side, ahead on the
// +x side, ahead on the -x side, behind on the -x side.
struct FrameTurn {
  int quarter;
  // Not negative. It is no number for a child on top of its parent.
  double ratio;
};

constexpr double kQuarterStarts[] = {0, kPi / 2, kPi, 3 * kPi / 2};

[[gnu::always_inline]] inline FrameTurn TurnOf(const AlgTevNode* child, const AlgTevNode* parent) {
  const WKSPoint way = child->newPosition - parent->newPosition;
  const double dx = std::abs(way.x);
  const double dy = std::abs(way.y);
  if (way.x >= 0) return way.y >= 0 ? FrameTurn{1, dy / dx} : FrameTurn{0, dx / dy};
  return way.y >= 0 ? FrameTurn{2, dx / dy} : FrameTurn{3, dy / dx};
}

// In [0, 2 pi), and no number for a child on top of its parent.
double FrameAngle(const AlgTevNode* child, const AlgTevNode* parent) {
  const FrameTurn turn = TurnOf(child, parent);
  return std::atan(turn.ratio) + kQuarterStarts[turn.quarter];
}

// Whether the angle of one turn lies beyond that of another by far more than the arc tangent and the sum can round,
// which is less than 1e-15: then the angles worked out lie apart in the same order, and names play no part. The arc
// tangent grows with the ratio. Those of two ratios a > b differ by the arc tangent of (a - b) / (1 + a b); that of
// b lies short of the end of its quarter by the arc tangent of 1 / b.
bool ClearlyBeyond(FrameTurn turn, FrameTurn other) {
  constexpr double kClear = 1e-13;
  if (turn.quarter != other.quarter) {
    return turn.quarter > other.quarter &&
           (turn.quarter > other.quarter + 1 || turn.ratio > kClear || other.ratio < 1 / kClear);
  }
  if (!(turn.ratio > other.ratio)) return false;
  if (std::isinf(turn.ratio)) return other.ratio < 1 / kClear;
  return (turn.ratio - other.ratio) / (1 + turn.ratio * other.ratio) > kClear;
}

constexpr size_t kSiblingsOrderedByTurns = 16;

// Siblings whose angles all lie clearly apart, ordered by their turns, the largest angle first, with no arc tangent
// worked out. Answers false, and leaves them as they are, where two angles may come near enough to tie.
bool OrderByClearTurns(std::span<AlgTevNode*> children, const AlgTevNode* parent) {
  struct Turned {
    FrameTurn turn;
    AlgTevNode* node;
  };
  if (children.size() > kSiblingsOrderedByTurns) return false;
  ScratchRoom<Turned, kSiblingsOrderedByTurns> room;
  const std::span turned(room.data(), children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    turned[i] = {TurnOf(children[i], parent), children[i]};
    if (std::isnan(turned[i].turn.ratio)) return false;
  }
  const auto isAhead = [](FrameTurn turn, FrameTurn other) {
    return turn.quarter > other.quarter || (turn.quarter == other.quarter && turn.ratio > other.ratio);
  };
  for (auto next = turned.begin() + 1; next != turned.end(); ++next) {
    const Turned entry = *next;
    auto place = next;
    for (; place != turned.begin() && isAhead(entry.turn, (place - 1)->turn); --place) *place = *(place - 1);
    *place = entry;
  }
  for (size_t i = 1; i < turned.size(); ++i) {
    if (!ClearlyBeyond(turned[i - 1].turn, turned[i].turn)) return false;
  }
  for (size_t i = 0; i < children.size(); ++i) children[i] = turned[i].node;
  return true;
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
      SortByAngle(std::span(tree).subspan(firstChild), node);
      const bool isLeaf = firstChild == tree.size();
      FirstChildIndexOf(node) = isLeaf ? kNoChild : firstChild;
      LastChildIndexOf(node) = isLeaf ? kNoChild : tree.size() - 1;
      isTree = isTree && node->inLinks.size() <= 1;
    }
    engine_.levelCount = DepthOf(tree.back()) + 1;
    return isTree ? S_OK : E_FAIL;
  }

 private:
  void Reach(AlgTevNode* child, AlgTevNode* parent) {
    child->state = mark::kReached;
    DepthOf(child) = DepthOf(parent) + 1;
    ToFrame(child, direction_);
    engine_.nodes.push_back(child);
  }

  // Siblings in the order of the angles under which their parent sees them, which their `layerPosition` takes where
  // they are worked out. An only child needs no angle, nor do siblings whose angles lie clearly apart: none is read
  // but for the sort.
  static void SortByAngle(std::span<AlgTevNode*> children, const AlgTevNode* parent) {
    if (children.size() < 2 || OrderByClearTurns(children, parent)) return;
    for (AlgTevNode* child : children) child->layerPosition = FrameAngle(child, parent);
    SortSeveralSiblings(children, [](const AlgTevNode* child) { return child->layerPosition; });
  }

  TreeLayoutEngine& engine_;
  const vexoTevrinAlgoDirection direction_;
};

// Ranges that are equal, or that only touch, do not overlap.
bool RangesOverlap(double low, double high, double otherLow, double otherHigh) {
  const auto isInside = [&](double value) { return otherLow < value && value < otherHigh; };
  return isInside(low) || isInside(high) || (low < otherLow && otherHigh < high);
}

// Brings a placed tree back from the frame, and answers its box.
WKSEnvelope MapBack(const NodeList& tree, vexoTevrinAlgoDirection direction, CancelPoller& poller) {
  WKSEnvelope box;
  for (AlgTevNode* node : poller.WhileRunning(tree)) {
    FromFrame(node, direction);
    box.Include(node->position);
  }
  return box;
}

// Moves a tree that overlaps the box of the earlier ones past that box's longer side: to the right of it, or above it.
void Separate(const NodeList& tree, WKSEnvelope box, WKSPoint gaps, WKSEnvelope& placed, CancelPoller& poller) {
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

HRESULT OrientTree(TreeLayoutEngine& engine, vexoTevrinAlgoDirection direction) {
  return TreeWalk(engine, direction).OrientTree();
}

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
  // Room for the largest tree, taken once and lent to the engine of each.
  NodeList room;
  room.reserve(graph.nodes.size());
  for (AlgTevNode* root : WhileRunning(graph.nodes)) {
    if (IsReached(root)) continue;
    TreeLayoutEngine engine;
    engine.nodes.swap(room);
    engine.nodes.clear();
    engine.nodes.push_back(root);
    RETURN_IF_FAILED(OrientTree(engine, scaled.direction));
    engine.RunTidyTree(distances, *this);
    const WKSEnvelope box = MapBack(engine.nodes, scaled.direction, *this);
    Separate(engine.nodes, box, {distances.subtreeDistance, distances.levelStep}, placed, *this);
    room.swap(engine.nodes);
  }
  for (AlgTevLink* link : WhileRunning(graph.links)) scaled.Bend(link);
  return S_OK;
}

void TevrinAlgoSmartTree::LayoutSubtree(TreeLayoutEngine& engine, const TreeStyle& treeStyle, CancelPoller& poller) {
  if (engine.nodes.size() < 2) return;
  // The walk lists the nodes anew, for the placement needs each level in the order of the sorted level above it.
  OrientTree(engine, treeStyle.direction);
  engine.RunTidyTree({treeStyle.alongSpacing, treeStyle.perpendicularSpacing, treeStyle.perpendicularSpacing}, poller);
  for (AlgTevNode* node : poller.WhileRunning(engine.nodes)) FromFrame(node, treeStyle.direction);
  for (const AlgTevNode* node : poller.WhileRunning(engine.nodes)) {
    for (AlgTevLink* link : node->outLinks) treeStyle.Bend(link);
    for (AlgTevLink* link : node->links) treeStyle.Bend(link);
  }
}

}  // namespace tevrin
