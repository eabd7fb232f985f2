// Geo - Compression: the class and its parameters. The layout is in engine.h.
#pragma once

#include "framework/algorithm_component.h"
#include "geographic/compression/engine.h"
#include "tevrin/algorithms/compression.h"

namespace tevrin {

// Keeps the settings between runs and starts a fresh engine on them for each layout. The accessors
// and the parameter table work on the same fields, so the two cannot disagree. heedContainers and
// absoluteUnits are inherited; the rest is in settings_.
class TevrinAlgoCompression final : public AlgorithmWithParameters<ITevrinAlgoCompression> {
 public:
  static constexpr AlgorithmInfo kInfo = {.className = u"TevrinAlgoCompression",
                                          .classId = CLSID_TevrinAlgoCompression,
                                          .displayName = DisplayName::Compression,
                                          .heedContainers = true};

  explicit TevrinAlgoCompression(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetHeedContainers(VARIANT_BOOL* value) override { return HandOut(heedContainers, value); }
  HRESULT PutHeedContainers(VARIANT_BOOL value) override { return Store(heedContainers, value); }
  HRESULT GetKeepInsideVertices(VARIANT_BOOL* value) override { return HandOut(settings_.KeepInsideVertices, value); }
  HRESULT PutKeepInsideVertices(VARIANT_BOOL value) override { return Store(settings_.KeepInsideVertices, value); }
  // Both vertex settings matter only while containers are heeded and features.others is not empty.
  // Either one makes the engine load and keep vertices. This one alone also keeps those inside,
  // for it merely adds the first vertex beyond the border to each run.
  HRESULT GetKeepOutsideVertices(VARIANT_BOOL* value) override { return HandOut(settings_.KeepOutsideVertices, value); }
  HRESULT PutKeepOutsideVertices(VARIANT_BOOL value) override { return Store(settings_.KeepOutsideVertices, value); }
  HRESULT GetMaximumDistanceForGrouping(double* value) override {
    return HandOut(settings_.MaximumDistanceForGrouping, value);
  }
  // A negative distance is stored as 0. Linked nodes at one and the same place are still grouped
  // then, since FormClusters accepts a weight equal to the threshold.
  HRESULT PutMaximumDistanceForGrouping(double value) override {
    return Store(settings_.MaximumDistanceForGrouping, std::max(value, 0.0));
  }
  HRESULT GetDistanceBetweenClusters(double* value) override {
    return HandOut(settings_.DistanceBetweenClusters, value);
  }
  HRESULT PutDistanceBetweenClusters(double value) override { return Store(settings_.DistanceBetweenClusters, value); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(absoluteUnits, value); }
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(absoluteUnits, value); }
  HRESULT GetCompressTowardCenter(VARIANT_BOOL* value) override {
    return HandOut(settings_.CompressTowardCenter, value);
  }
  HRESULT PutCompressTowardCenter(VARIANT_BOOL value) override { return Store(settings_.CompressTowardCenter, value); }

 private:
  ParameterTable Parameters() override;
  // Drawing nodes together takes two of them; with fewer, CompressToCenter returns at once.
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override { return HasTwoNodes(target, enabled); }
  HRESULT Layout(const GatheredFeatures& features) override;

  compression::Settings settings_;
};

}  // namespace tevrin
