// Geo - Partial Overlapping Links: the class, its parameters and its gathering. The layout is in corridor_layout.h.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/partial_overlapping_links.h"

namespace tevrin {

// The public methods only move values between the caller and the fields; the work is done by the
// private overrides. Layout reads the fields when it runs, so a value put afterwards counts from
// the next run on. A new parameter needs its field, its getter and setter here, and an entry in
// Parameters().
class TevrinAlgoPartialOverlappingLinks final : public AlgorithmWithParameters<ITevrinAlgoPartialOverlappingLinks> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoPartialOverlappingLinks", CLSID_TevrinAlgoPartialOverlappingLinks,
                                          DisplayName::PartialOverlappingLinks};

  // The outer unknown is the COM object that aggregates this one, if there is one; the base class
  // receives it.
  explicit TevrinAlgoPartialOverlappingLinks(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT PutBufferWidth(double value) override { return Store(bufferWidth_, value); }
  HRESULT GetBufferWidth(double* value) override { return HandOut(bufferWidth_, value); }
  HRESULT PutGapDistance(double value) override { return Store(gapDistance_, value); }
  HRESULT GetGapDistance(double* value) override { return HandOut(gapDistance_, value); }
  HRESULT PutRepelNodesFactor(double value) override { return Store(repelNodesFactor_, value); }
  HRESULT GetRepelNodesFactor(double* value) override { return HandOut(repelNodesFactor_, value); }
  HRESULT PutRepelLinksFactor(double value) override { return Store(repelLinksFactor_, value); }
  HRESULT GetRepelLinksFactor(double* value) override { return HandOut(repelLinksFactor_, value); }
  HRESULT PutRepelNodeLinkFactor(double value) override { return Store(repelNodeLinkFactor_, value); }
  HRESULT GetRepelNodeLinkFactor(double* value) override { return HandOut(repelNodeLinkFactor_, value); }
  HRESULT PutAttractNodeLinkFactor(double value) override { return Store(attractNodeLinkFactor_, value); }
  HRESULT GetAttractNodeLinkFactor(double* value) override { return HandOut(attractNodeLinkFactor_, value); }
  HRESULT PutAttractNodesFactor(double value) override { return Store(attractNodesFactor_, value); }
  HRESULT GetAttractNodesFactor(double* value) override { return HandOut(attractNodesFactor_, value); }
  HRESULT GetNumberOfIterations(int32_t* value) override { return HandOut(numberOfIterations_, value); }
  HRESULT PutNumberOfIterations(int32_t value) override { return Store(numberOfIterations_, value); }
  // COM's VARIANT_BOOL uses -1 for true, while the field is a plain bool, so the value must be
  // converted on the way out and not copied bit by bit.
  HRESULT GetKeepRelativeLeftRelations(VARIANT_BOOL* value) override {
    return HandOut(keepRelativeLeftRelations_, value);
  }
  HRESULT PutKeepRelativeLeftRelations(VARIANT_BOOL value) override { return Store(keepRelativeLeftRelations_, value); }
  HRESULT GetGeneralizeResultingGeometries(VARIANT_BOOL* value) override {
    return HandOut(generalizeResultingGeometries_, value);
  }
  HRESULT PutGeneralizeResultingGeometries(VARIANT_BOOL value) override {
    return Store(generalizeResultingGeometries_, value);
  }

 private:
  ParameterTable Parameters() override;
  HRESULT Gather(GatheredFeatures& features) override;
  // Expects the features that Gather filled in.
  HRESULT Layout(const GatheredFeatures& features) override;

  // Fills the list that Gather hands on; it stays empty when no node is displayed.
  HRESULT CollectDiagramFeatures(LinkFeatures& links);

  // Layout widens this by a tenth before use, so links slightly farther apart than the width can
  // still be joined.
  double bufferWidth_ = 1.0;
  // Also takes part in the scale warning, which looks at the smaller of this and the buffer width.
  double gapDistance_ = 0.5;
  double repelNodesFactor_ = 1.0;
  double repelLinksFactor_ = 0.02;
  double repelNodeLinkFactor_ = 0.005;
  double attractNodeLinkFactor_ = 0.3;
  double attractNodesFactor_ = 0.1;
  int32_t numberOfIterations_ = 100;
  // Like the next field, passed to the layout as a setting; this one is off unless asked for, the
  // other on.
  bool keepRelativeLeftRelations_ = false;
  bool generalizeResultingGeometries_ = true;
};

}  // namespace tevrin
