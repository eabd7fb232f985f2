// Geo - Angle Directed: straightens a geographic drawing. Each node in turn moves to the mean of the places that would
// give its links one of N directions, evenly spread from the x axis. The links are written back straight.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/angle_directed.h"

namespace tevrin {

// JSON may store any value for these.
struct AngleDirectedSettings {
  int32_t NumberOfDirections = 8;
  int32_t NumberOfIterations = 1;
};

class TevrinAlgoAngleDirected final : public AlgorithmWithParameters<ITevrinAlgoAngleDirected> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoAngleDirected", CLSID_TevrinAlgoAngleDirected,
                                          DisplayName::AngleDirected};

  explicit TevrinAlgoAngleDirected(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetNumberOfIterations(int32_t* value) override { return HandOut(settings_.NumberOfIterations, value); }
  HRESULT PutNumberOfIterations(int32_t value) override {
    return Store(settings_.NumberOfIterations, std::max(value, 1));
  }
  HRESULT GetNumberOfDirections(int32_t* value) override;
  HRESULT PutNumberOfDirections(int32_t value) override;

 private:
  ParameterTable Parameters() override;
  HRESULT Layout(const GatheredFeatures& features) override;

  AngleDirectedSettings settings_;
};

}  // namespace tevrin
