// Hierarchical - Smart Tree: tidy trees in which the children of a node keep the order that they have around it.
//
// The work is done in a frame whose y axis points in the growth direction; `newPosition` is a node's place in it.
#pragma once

#include "hierarchical/tree_layout.h"
#include "tevrin/algorithms/smart_tree.h"

namespace tevrin {

// Grows the engine's list from the root that it holds to a spanning tree, listed as the tidy placement wants, with the
// children of each node in the order in which it sees them around it. Every listed node gets its place in the growth
// frame as `newPosition`. Fails with E_FAIL when links that were marked beforehand leave a node with several parents.
HRESULT OrientTree(TreeLayoutEngine& engine, vexoTevrinAlgoDirection direction);

class TevrinAlgoSmartTree final : public DirectedTreeAlgorithm<ITevrinAlgoSmartTree> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoSmartTree", CLSID_TevrinAlgoSmartTree, DisplayName::SmartTree,
                                          /*classFlag1=*/true};

  explicit TevrinAlgoSmartTree(IUnknown* outer) : DirectedTreeAlgorithm(outer, kInfo) {}

  HRESULT GetSpacingPerpendicularToDirection(double* value) override {
    return HandOut(style.perpendicularSpacing, value);
  }
  HRESULT PutSpacingPerpendicularToDirection(double value) override { return Store(style.perpendicularSpacing, value); }
  HRESULT GetSpacingBetweenSubtrees(double* value) override { return HandOut(subtreeSpacing_, value); }
  HRESULT PutSpacingBetweenSubtrees(double value) override { return Store(subtreeSpacing_, value); }

  // Places and bends a tree that another layout has listed in the engine, unmarked and with its root first, which
  // stays. Its levels lie half the along spacing apart. It checks, fits and writes back nothing.
  static void LayoutSubtree(TreeLayoutEngine& engine, const TreeStyle& treeStyle, CancelPoller& poller);

  // Fails with E_FAIL when links that were marked beforehand leave a node with several parents.
  HRESULT LayoutTrees(LayoutGraph& graph, const TreeStyle& scaled) override;

 private:
  ParameterTable Parameters() override;
  HRESULT Gather(GatheredFeatures& features) override;
  double SmallestSpacing() const override {
    return std::min(DirectedTreeAlgorithm::SmallestSpacing(), subtreeSpacing_);
  }

  double subtreeSpacing_ = 2.0;
};

}  // namespace tevrin
