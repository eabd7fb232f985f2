// Geo - Force Directed: the class and its parameters. The layout is in engine.h.
#pragma once

#include "framework/algorithm_component.h"
#include "geographic/force_directed/engine.h"
#include "tevrin/algorithms/force_directed.h"

namespace tevrin {

// The setters for the two counts raise anything below 1 to 1, while the repel factor and the
// filter flag are stored as given. The engine must still cope with other values, as its settings
// can be filled by other ways than these setters.
class TevrinAlgoForceDirected final : public AlgorithmWithParameters<ITevrinAlgoForceDirected> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoForceDirected", CLSID_TevrinAlgoForceDirected,
                                          DisplayName::ForceDirected};

  explicit TevrinAlgoForceDirected(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetNumberOfIterations(int32_t* value) override { return HandOut(settings_.NumberOfIterations, value); }
  HRESULT PutNumberOfIterations(int32_t value) override {
    return Store(settings_.NumberOfIterations, std::max(value, 1));
  }
  HRESULT GetDegreeOfFreedom(int32_t* value) override { return HandOut(settings_.DegreeOfFreedom, value); }
  // The floor of 1 lies above the engine's final temperature of 0.4, so the cap on the moves falls
  // during a run.
  HRESULT PutDegreeOfFreedom(int32_t value) override { return Store(settings_.DegreeOfFreedom, std::max(value, 1)); }
  HRESULT GetRepelFactor(double* value) override { return HandOut(settings_.RepelFactor, value); }
  // At 0 nothing pushes and the springs are skipped, so the nodes are merely rescaled to the
  // extent.
  HRESULT PutRepelFactor(double value) override { return Store(settings_.RepelFactor, value); }
  HRESULT GetFilter(VARIANT_BOOL* value) override { return HandOut(settings_.Filter, value); }
  HRESULT PutFilter(VARIANT_BOOL value) override { return Store(settings_.Filter, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override { return HasTwoNodes(target, enabled); }
  HRESULT Layout(const GatheredFeatures& features) override;

  ForceDirectedSettings settings_;
};

}  // namespace tevrin
