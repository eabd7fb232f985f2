// Separate Overlapping Links: the class and its parameters. The groups are found in engine.h and drawn in strands.h.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/separate_overlapping_links.h"

namespace tevrin {

// Layout builds a fresh engine each time, so no groups or paths are kept here between runs, just
// the settings.
class TevrinAlgoSeparateOverlappingLinks final : public AlgorithmWithParameters<ITevrinAlgoSeparateOverlappingLinks> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoSeparateOverlappingLinks",
                                          CLSID_TevrinAlgoSeparateOverlappingLinks,
                                          DisplayName::SeparateOverlappingLinks};

  explicit TevrinAlgoSeparateOverlappingLinks(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetBreakPoint(double* value) override { return HandOut(breakPoint_, value); }
  // A negative value is stored as zero, as it is for the shift and the step.
  HRESULT PutBreakPoint(double value) override { return Store(breakPoint_, std::max(value, 0.0)); }
  HRESULT GetShiftBetweenLinks(double* value) override { return HandOut(shiftBetweenLinks_, value); }
  HRESULT PutShiftBetweenLinks(double value) override { return Store(shiftBetweenLinks_, std::max(value, 0.0)); }
  HRESULT GetStep(double* value) override { return HandOut(step_, value); }
  HRESULT PutStep(double value) override { return Store(step_, std::max(value, 0.0)); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(absoluteUnits, value); }
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(absoluteUnits, value); }
  HRESULT GetUseOriginLinks(VARIANT_BOOL* value) override { return HandOut(useOriginLinks_, value); }
  HRESULT PutUseOriginLinks(VARIANT_BOOL value) override { return Store(useOriginLinks_, value); }

 private:
  ParameterTable Parameters() override;
  void RecordExtent(const GatheredFeatures& features, Moment moment) override {
    // The engine rewrites links and moves no nodes, so the links alone give the extent.
    RecordTouchedExtent(ExtentOfFeatureList(features.links), moment);
  }
  HRESULT Layout(const GatheredFeatures& features) override;

  // When on, exactly one link must be gathered, and the displayed links between its nodes follow
  // its path.
  bool useOriginLinks_ = false;
  double breakPoint_ = 0.5;
  // The distance between neighbouring strands, as a multiple of the average length unless
  // absoluteUnits is set.
  double shiftBetweenLinks_ = 0.5;
  // How far apart paired inner vertices may lie for two links to overlap; not used with an origin
  // link. Straight links have no such pairs, so their ends alone decide.
  double step_ = 0;
};

}  // namespace tevrin
