// Geo - Rotate Nodes Along Links: turns each symbol along its one link, along the two of its links that come closest
// to a straight run, or, for a node placed on a link, along that link. No node moves.
#pragma once

#include "framework/algorithm_component.h"
#include "framework/interactive_update.h"
#include "tevrin/algorithms/rotate_nodes_along_links.h"

namespace tevrin {

class TevrinAlgoRotateNodesAlongLinks final
    : public AlgorithmWithParameters<ITevrinAlgoRotateNodesAlongLinks, TevrinAlgorithmInteractiveUpdate> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoRotateNodesAlongLinks", CLSID_TevrinAlgoRotateNodesAlongLinks,
                                          DisplayName::RotateNodesAlongLinks};

  explicit TevrinAlgoRotateNodesAlongLinks(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT PutFlowDirected(VARIANT_BOOL value) override { return Store(flowDirected_, value); }
  HRESULT GetFlowDirected(VARIANT_BOOL* value) override { return HandOut(flowDirected_, value); }
  HRESULT PutAngleOffset(double value) override { return Store(angleOffset_, value); }
  HRESULT GetAngleOffset(double* value) override { return HandOut(angleOffset_, value); }
  HRESULT PutUserdataName(BSTR value) override { return Store(userdataName_, value); }
  HRESULT GetUserdataName(BSTR* value) override { return userdataName_.CopyTo(value); }

 private:
  ParameterTable Parameters() override;
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override;
  HRESULT Gather(GatheredFeatures& features) override;
  HRESULT Layout(const GatheredFeatures& features) override { return RotateNodes(features.nodes); }
  HRESULT ReapplyForDatasetChange(ITevrinFeatureCursor& changed, IUnknown* extra) override;
  HRESULT ReapplyAfterAlgorithm(ITevrinAlgorithm* algorithm) override;

  HRESULT RotateNodes(const NodeFeatures& features);

  VARIANT_BOOL flowDirected_ = VARIANT_FALSE;
  BString userdataName_{u"_Flow"};
  double angleOffset_ = 0.0;
};

}  // namespace tevrin
