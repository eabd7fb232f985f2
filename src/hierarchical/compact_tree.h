// Hierarchical - Compact Tree: each connected part is turned to point away from its root and drawn in layers.
#pragma once

#include "hierarchical/tree_layout.h"
#include "tevrin/algorithms/compact_tree.h"

namespace tevrin {

class TevrinAlgoCompactTree final : public DirectedTreeAlgorithm<ITevrinAlgoCompactTree> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoCompactTree", CLSID_TevrinAlgoCompactTree,
                                          DisplayName::CompactTree, /*classFlag1=*/true};

  explicit TevrinAlgoCompactTree(IUnknown* outer) : DirectedTreeAlgorithm(outer, kInfo) {}

  HRESULT GetSpacingPerpendicularToDirection(double* value) override {
    return HandOut(style.perpendicularSpacing, value);
  }
  HRESULT PutSpacingPerpendicularToDirection(double value) override { return Store(style.perpendicularSpacing, value); }

  // Places and bends a tree that another layout has listed in the engine, unmarked and breadth first from its root,
  // which stays. It checks, fits and writes back nothing, and does not poll.
  static void LayoutSubtree(TreeLayoutEngine& engine, const TreeStyle& treeStyle);

  // What each engine of a run is set to. These are no parameters: a host can neither set nor save them.
  LayeredSettings engineSettings;

 private:
  ParameterTable Parameters() override;
  HRESULT LayoutTrees(LayoutGraph& graph, const TreeStyle& scaled) override;
};

}  // namespace tevrin
