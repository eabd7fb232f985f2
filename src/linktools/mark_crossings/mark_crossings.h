// Mark Crossings: places a node-on-link mark, on the horizontal link, wherever a horizontal and a vertical stretch of
// link cross. Old marks go first, so a cancelled run leaves none on its links.
#pragma once

#include "framework/algorithm_component.h"
#include "framework/interactive_update.h"
#include "linktools/mark_crossings/sweep.h"
#include "tevrin/algorithms/mark_crossings.h"

namespace tevrin {

class TevrinAlgoMarkCrossings final
    : public AlgorithmWithParameters<ITevrinAlgoMarkCrossings, TevrinAlgorithmInteractiveUpdate> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoMarkCrossings", CLSID_TevrinAlgoMarkCrossings,
                                          DisplayName::MarkCrossings};

  explicit TevrinAlgoMarkCrossings(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT PutAbsoluteParameters(VARIANT_BOOL value) override { return Store(absoluteParameters_, value); }
  HRESULT GetAbsoluteParameters(VARIANT_BOOL* value) override { return HandOut(absoluteParameters_, value); }
  HRESULT PutSymbolSize(double value) override { return Store(symbolSize_, value); }
  HRESULT GetSymbolSize(double* value) override { return HandOut(symbolSize_, value); }
  HRESULT PutRemoveMark(VARIANT_BOOL value) override { return Store(removeMark_, value); }
  HRESULT GetRemoveMark(VARIANT_BOOL* value) override { return HandOut(removeMark_, value); }

 private:
  // A diagram with its class of marks, which may be missing.
  struct MarkedDiagram {
    ComPtr<ITevrinInMemoryDiagram> diagram;
    ComPtr<IElementClass> markClass;
  };

  ParameterTable Parameters() override;
  HRESULT Execute() override;
  HRESULT Gather(GatheredFeatures& features) override;
  HRESULT Layout(const GatheredFeatures& features) override {
    return MarkCrossingsOnLinks(features.links, fromSelection_);
  }
  HRESULT ReapplyForDatasetChange(ITevrinFeatureCursor& changed, IUnknown* extra) override;
  HRESULT ReapplyAfterAlgorithm(ITevrinAlgorithm* algorithm) override;

  HRESULT FindMarks(MarkedDiagram& marked) const;
  HRESULT MarkCrossingsOnLinks(const LinkFeatures& links, bool fromSelection);
  // Those on the links or, without a list, all of the diagram.
  static HRESULT RemoveCrossMarks(const MarkedDiagram& marked, const LinkFeatures* links);
  // Only the crossings inside the window, when there is one. A mark that fails does not stop the others.
  HRESULT DetectAndMarkCrossings(const LinkFeatures& links, const MarkedDiagram& marked, const WKSEnvelope* window);

  double symbolSize_ = 1.0;
  VARIANT_BOOL removeMark_ = VARIANT_FALSE;
  VARIANT_BOOL absoluteParameters_ = VARIANT_TRUE;
  const CrossingRules rules_;
  bool fromSelection_ = false;
};

}  // namespace tevrin
