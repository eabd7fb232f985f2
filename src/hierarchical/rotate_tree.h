// Rotate Tree: turns everything that can be reached from the one selected node about that node.
//
// Its graph is made straight from the features. The root heads the nodes, and the links are attached to nothing.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/rotate_tree.h"

namespace tevrin {

class TevrinAlgoRotateTree final : public AlgorithmWithParameters<ITevrinAlgoRotateTree> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoRotateTree", CLSID_TevrinAlgoRotateTree, DisplayName::RotateTree};

  explicit TevrinAlgoRotateTree(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetRotateNodeSymbols(VARIANT_BOOL* value) override { return HandOut(rotateNodeSymbols, value); }
  HRESULT PutRotateNodeSymbols(VARIANT_BOOL value) override { return Store(rotateNodeSymbols, value); }
  HRESULT GetLockLinks(VARIANT_BOOL* value) override { return HandOut(lockLinks_, value); }
  HRESULT PutLockLinks(VARIANT_BOOL value) override { return Store(lockLinks_, value); }
  HRESULT GetAngle(double* value) override { return HandOut(angle_, value); }
  HRESULT PutAngle(double value) override { return Store(angle_, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override;
  HRESULT Execute() override;

  HRESULT GatherSubtree(ITevrinInMemoryFeatureNode* root, const LinkSet& blockades, LayoutGraph& graph) const;
  // What the features cover now, without the root.
  WKSEnvelope ExtentOfSubtree(const LayoutGraph& graph) const;
  void Rotate(const LayoutGraph& graph);

  double angle_ = 45.0;
  bool lockLinks_ = true;
};

}  // namespace tevrin
