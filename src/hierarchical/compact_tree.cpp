#include "hierarchical/compact_tree.h"

namespace tevrin {
namespace {

// Makes the links of a node that no walk has met point away from it, and lists the nodes that they newly reach: those
// with most links first.
void OrientLinksOf(AlgTevNode* node, NodeList& tree) {
  const int firstChild = tree.size();
  for (AlgTevLink* link : node->inLinks) {
    if (IsReached(link)) continue;
    link->from->RemoveLink(link, LinkEnds::Outgoing);
    link->Reverse();
    link->Attach(node, link->to);
  }
  node->DropTurnedLinks();
  node->SetDegrees();

  for (AlgTevLink* link : node->outLinks) {
    link->state = mark::kReached;
    if (IsReached(link->to)) continue;
    link->to->state = mark::kReached;
    tree.push_back(link->to);
  }
  SortSiblings(std::span(tree).subspan(firstChild), [](const AlgTevNode* child) -> double { return child->degree; });
}

// Grows the list from the root that it holds to the whole connected part, breadth first.
void OrientTree(NodeList& tree) {
  tree.front()->state = mark::kReached;
  for (int i = 0; i < tree.size(); ++i) OrientLinksOf(tree[i], tree);
}

// For a list that is already complete: the parents keep the order in which they were given.
void OrientSubtree(NodeList& tree) {
  const NodeList given = std::exchange(tree, {tree.front()});
  tree.front()->state = mark::kReached;
  for (AlgTevNode* node : given) node->degree = node->inLinks.size() + node->outLinks.size();
  for (AlgTevNode* node : given) OrientLinksOf(node, tree);
}

// The way on the map that belongs to a way (places, layers) in the engine.
WKSPoint MapOffset(WKSPoint steps, const TreeStyle& style) {
  const double across = steps.x * style.perpendicularSpacing;
  const double along = steps.y * style.alongSpacing;
  switch (style.direction) {
    case vexoTevrinAlgoDirection::TowardNegativeX:
      return {-along, -across};
    case vexoTevrinAlgoDirection::TowardNegativeY:
      return {across, -along};
    case vexoTevrinAlgoDirection::TowardPositiveX:
      return {along, -across};
    default:
      return {across, along};
  }
}

void LayoutTree(TreeLayoutEngine& engine, const TreeStyle& style) {
  if (engine.nodes.size() < 2) return;
  engine.RunLayered();

  const AlgTevNode* root = engine.nodesByLayer.front();
  const WKSPoint origin = root->position;
  const WKSPoint reference = {root->layerPosition, root->layer};
  const auto onMap = [&](WKSPoint point) { return origin + MapOffset(point - reference, style); };
  for (AlgTevNode* node : engine.nodesByLayer) node->position = onMap({node->layerPosition, node->layer});
  for (const AlgTevNode* node : engine.nodesByLayer) {
    for (AlgTevLink* link : node->outLinks) {
      std::ranges::transform(link->vertices, link->vertices.begin(), onMap);
      style.Bend(link);
    }
  }
}

}  // namespace

ParameterTable TevrinAlgoCompactTree::Parameters() {
  return {
      .properties =
          {
              {kPropDistanceAlongNodes, style.alongSpacing},
              {kPropDistancePerpendicularToNodes, style.perpendicularSpacing},
              {kPropDirection, style.direction, KnownDirection},
              {kPropBreakPoint, style.breakPoint},
              Parameter(kPropOrthogonalDisplay, style.orthogonal).FormerlyNamed(u"Orthogonam Display"),
              Parameter(kPropAbsoluteParameters, absoluteUnits).FormerlyNamed(u"Absolute"),
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {kJsonDirection, style.direction, KnownDirection},
              {kJsonSpacingAlongDirection, style.alongSpacing},
              {kJsonSpacingPerpendicularToDirection, style.perpendicularSpacing},
              {kJsonBreakPoint, style.breakPoint},
              {kJsonOrthogonalDisplay, style.orthogonal},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoCompactTree::LayoutTrees(LayoutGraph& graph, const TreeStyle& scaled) {
  AddVirtualRoot(graph, scaled.direction, scaled.alongSpacing);
  for (AlgTevNode* root : WhileRunning(graph.nodes)) {
    if (IsReached(root)) continue;
    TreeLayoutEngine engine;
    engine.settings = engineSettings;
    engine.nodes.push_back(root);
    OrientTree(engine.nodes);
    LayoutTree(engine, scaled);
  }
  return S_OK;
}

void TevrinAlgoCompactTree::LayoutSubtree(TreeLayoutEngine& engine, const TreeStyle& treeStyle) {
  if (engine.nodes.size() < 2) return;
  OrientSubtree(engine.nodes);
  LayoutTree(engine, treeStyle);
}

}  // namespace tevrin
