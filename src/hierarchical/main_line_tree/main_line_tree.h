// Hierarchical - Main Line Tree: one path runs straight from the root, and the other branches stand in columns beside
// it. The class and its parameters; the work is in tree_walk.h and placement.h.
#pragma once

#include "hierarchical/tree_layout.h"
#include "tevrin/algorithms/main_line_tree.h"

namespace tevrin {

class TevrinAlgoMainLineTree final : public DirectedTreeAlgorithm<ITevrinAlgoMainLineTree> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoMainLineTree", CLSID_TevrinAlgoMainLineTree,
                                          DisplayName::MainLineTree, /*classFlag1=*/true, /*classFlag2=*/true};

  explicit TevrinAlgoMainLineTree(IUnknown* outer) : DirectedTreeAlgorithm(outer, kInfo) {}

  HRESULT PutSpacingAlongDirection(double value) override { return Store(style.alongSpacing, PositiveOrTenth(value)); }
  HRESULT GetSpacingPerpendicular(double* value) override { return HandOut(style.perpendicularSpacing, value); }
  HRESULT PutSpacingPerpendicular(double value) override {
    return Store(style.perpendicularSpacing, PositiveOrTenth(value));
  }
  HRESULT GetBranchPlacement(BranchPlacement* value) override { return HandOut(placement_, value); }
  HRESULT PutBranchPlacement(BranchPlacement value) override { return Store(placement_, value); }

  // Places and bends a tree that another layout has listed in the engine, breadth first from its root, which stays.
  // The marks of a root and of a main line's end are heeded. It checks, fits and writes back nothing. The run lends its
  // cancel tracker, its spatial reference and its tolerance.
  static void LayoutSubtree(TreeLayoutEngine& engine, BranchPlacement placement, const TreeStyle& treeStyle,
                            TevrinAlgorithm& run);

 private:
  ParameterTable Parameters() override;
  HRESULT LayoutTrees(LayoutGraph& graph, const TreeStyle& scaled) override;

  BranchPlacement placement_ = BranchPlacement::BothSides;
};

}  // namespace tevrin
