/*
 * Ties the layout's fields to their property and JSON names, and runs it as a walk followed by a
 * placement. Over a graph, a node that no earlier walk has reached starts a new tree; the other
 * entry takes one tree that its caller has listed. The walk must come first, since the placement
 * reads the depths and cut marks that it leaves.
 */
#include "hierarchical/main_line_tree/main_line_tree.h"

#include "hierarchical/main_line_tree/placement.h"
#include "hierarchical/main_line_tree/tree_walk.h"

namespace tevrin {
namespace {

// The put rule of a placement.
auto KnownPlacementOr(BranchPlacement fallback) {
  // The test takes the values between the two bounds as consecutive. An unknown one becomes
  // BothSides through the properties, but FirstSide through JSON.
  return [fallback](BranchPlacement value) {
    return value >= BranchPlacement::FirstSide && value <= BranchPlacement::BothSides ? value : fallback;
  };
}

}  // namespace

ParameterTable TevrinAlgoMainLineTree::Parameters() {
  return {
      .properties =
          {
              {kPropDistancePerpendicularToNodes, style.perpendicularSpacing},
              {kPropDistanceAlongNodes, style.alongSpacing},
              {kPropBreakPoint, style.breakPoint},
              {kPropDirection, style.direction, KnownDirection},
              {u"Page layout", placement_, KnownPlacementOr(BranchPlacement::BothSides)},
              {kPropOrthogonalDisplay, style.orthogonal},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"BranchPlacement", placement_, KnownPlacementOr(BranchPlacement::FirstSide)},
              {kJsonDirection, style.direction, KnownDirection},
              {kJsonSpacingAlongDirection, style.alongSpacing},
              {u"SpacingPerpendicular", style.perpendicularSpacing},
              {kJsonBreakPoint, style.breakPoint},
              {kJsonOrthogonalDisplay, style.orthogonal},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoMainLineTree::LayoutTrees(LayoutGraph& graph, const TreeStyle& scaled) {
  // The placement grid steps by the along spacing in y and by the perpendicular spacing in x, so
  // this picks the step across the growth direction.
  AddVirtualRoot(graph, scaled.direction,
                 RunsAlongX(scaled.direction) ? scaled.alongSpacing : scaled.perpendicularSpacing);
  NodeList tree;
  for (AlgTevNode* root : WhileRunning(graph.nodes)) {
    if (IsReached(root)) continue;
    tree.assign({&root, 1});
    AlgTevNode* mainEnd = main_line::WalkTree(tree, graph, *this);
    main_line::PlaceTree(tree, mainEnd, placement_, scaled, *this);
  }
  return S_OK;
}

void TevrinAlgoMainLineTree::LayoutSubtree(TreeLayoutEngine& engine, BranchPlacement placement,
                                           const TreeStyle& treeStyle, TevrinAlgorithm& run) {
  // A lone root stays where it is, and the walk reads the front of the list, which an empty one
  // lacks.
  if (engine.nodes.size() < 2) return;
  AlgTevNode* mainEnd = main_line::WalkSubtree(engine.nodes, run);
  main_line::PlaceTree(engine.nodes, mainEnd, placement, treeStyle, run);
}

}  // namespace tevrin
