// Square Links: the class and its parameters. The stages of a run are listed in engine.h.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/square_links.h"

namespace tevrin {

// Keeps four settings of its own and supplies the gathering, extent and layout steps of a run.
// Getters and setters go through HandOut and Store and answer with their result.
class TevrinAlgoSquareLinks final : public AlgorithmWithParameters<ITevrinAlgoSquareLinks> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoSquareLinks", CLSID_TevrinAlgoSquareLinks,
                                          DisplayName::SquareLinks};

  explicit TevrinAlgoSquareLinks(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetNumberOfIterations(int32_t* value) override { return HandOut(numberOfIterations_, value); }
  // A count below 1 is raised before it is stored: 0 and -3 both become 1. The numeric setters
  // below pass their value to Store without such a limit.
  HRESULT PutNumberOfIterations(int32_t value) override { return Store(numberOfIterations_, std::max(value, 1)); }
  HRESULT GetPreservePath(VARIANT_BOOL* value) override { return HandOut(preservePath_, value); }
  HRESULT PutPreservePath(VARIANT_BOOL value) override { return Store(preservePath_, value); }
  HRESULT GetBreakPoint(double* value) override { return HandOut(breakPoint_, value); }
  HRESULT PutBreakPoint(double value) override { return Store(breakPoint_, value); }
  HRESULT GetDistanceBetweenLinks(double* value) override { return HandOut(distanceBetweenLinks_, value); }
  HRESULT PutDistanceBetweenLinks(double value) override { return Store(distanceBetweenLinks_, value); }

 private:
  ParameterTable Parameters() override;
  // Only what is selected: with nothing selected, nothing is routed.
  HRESULT Gather(GatheredFeatures& features) override {
    return GatherSelection(features, {.addEndNodes = false, .emptyMeansAll = false});
  }
  void RecordExtent(const GatheredFeatures& features, Moment moment) override {
    // Only the links of the gathered features give the extent, whichever moment is recorded.
    RecordTouchedExtent(ExtentOfFeatureList(features.links), moment);
  }
  HRESULT Layout(const GatheredFeatures& features) override;

  double breakPoint_ = 0;
  double distanceBetweenLinks_ = 0;
  int32_t numberOfIterations_ = 4;
  // A bool here but a VARIANT_BOOL in the interface, whose true is -1 and not 1, so conversion is
  // left to HandOut and Store.
  bool preservePath_ = true;
};

}  // namespace tevrin
