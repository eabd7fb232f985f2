// Geo - Spatial Dispatch: pushes crowded nodes apart and leaves the rest of the picture alone. Each selected node is
// repelled by every other node of the diagram, with a strength of 1 at half the larger symbol's diagonal. Nodes on the
// very same spot get a random push. Containers take no part, and no link is changed.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/spatial_dispatch.h"

namespace tevrin {

// A stored set may hold any value for these.
struct SpatialDispatchSettings {
  double AttractionFactor = 2.0;
  double MaximumShiftFactor = 2.0;
  double MinimumShiftFactor = 0.05;
  int32_t NumberOfIterations = 1;
  bool MoveNeighborNodes = false;
};

class TevrinAlgoSpatialDispatch final : public AlgorithmWithParameters<ITevrinAlgoSpatialDispatch> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoSpatialDispatch", CLSID_TevrinAlgoSpatialDispatch,
                                          DisplayName::SpatialDispatch};

  explicit TevrinAlgoSpatialDispatch(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetNumberOfIterations(int32_t* value) override { return HandOut(settings_.NumberOfIterations, value); }
  HRESULT PutNumberOfIterations(int32_t value) override {
    return Store(settings_.NumberOfIterations, std::max(value, 1));
  }
  HRESULT GetAttractionFactor(double* value) override { return HandOut(settings_.AttractionFactor, value); }
  HRESULT PutAttractionFactor(double value) override {
    return Store(settings_.AttractionFactor, PositiveOrTenth(value));
  }
  HRESULT GetMinimumShiftFactor(double* value) override { return HandOut(settings_.MinimumShiftFactor, value); }
  HRESULT PutMinimumShiftFactor(double value) override {
    return Store(settings_.MinimumShiftFactor, std::max(value, 0.0));
  }
  HRESULT GetMaximumShiftFactor(double* value) override { return HandOut(settings_.MaximumShiftFactor, value); }
  HRESULT PutMaximumShiftFactor(double value) override {
    return Store(settings_.MaximumShiftFactor, std::max(value, 0.0));
  }
  HRESULT GetMoveNeighborNodes(VARIANT_BOOL* value) override { return HandOut(settings_.MoveNeighborNodes, value); }
  HRESULT PutMoveNeighborNodes(VARIANT_BOOL value) override { return Store(settings_.MoveNeighborNodes, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT Layout(const GatheredFeatures& features) override;

  SpatialDispatchSettings settings_;
};

}  // namespace tevrin
