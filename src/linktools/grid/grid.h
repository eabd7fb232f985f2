// Grid: snaps each node to a grid point of its own, and makes the links at those nodes straight. Which node gets which
// point is settled in placement.h.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/grid.h"

namespace tevrin {

// SnapToGrid scales the steps held here at each run and never writes the product back, so a later
// run starts from the same settings.
class TevrinAlgoGrid final : public AlgorithmWithParameters<ITevrinAlgoGrid> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoGrid", CLSID_TevrinAlgoGrid, DisplayName::Grid};

  explicit TevrinAlgoGrid(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetOriginX(double* value) override { return HandOut(originX_, value); }
  HRESULT PutOriginX(double value) override { return Store(originX_, value); }
  HRESULT GetOriginY(double* value) override { return HandOut(originY_, value); }
  HRESULT PutOriginY(double value) override { return Store(originY_, value); }
  HRESULT GetHorizontalStep(double* value) override { return HandOut(horizontalStep_, value); }
  // Both steps pass through PositiveOrTenth before they are stored, because MoveOntoGrid divides
  // by them and refuses a step that is not positive with E_INVALIDARG.
  HRESULT PutHorizontalStep(double value) override { return Store(horizontalStep_, PositiveOrTenth(value)); }
  HRESULT GetVerticalStep(double* value) override { return HandOut(verticalStep_, value); }
  HRESULT PutVerticalStep(double value) override { return Store(verticalStep_, PositiveOrTenth(value)); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(absoluteUnits, value); }
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(absoluteUnits, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT Layout(const GatheredFeatures& features) override { return SnapToGrid(features.nodes, features.links); }

  HRESULT SnapToGrid(const NodeFeatures& nodes, const LinkFeatures& links);
  // Nodes have to be read before links, since a link finds its ends by looking them up among the
  // nodes already in the graph.
  void ReadGraph(const NodeFeatures& nodes, const LinkFeatures& links, LayoutGraph& graph);

  double originX_ = 0;
  double originY_ = 0;
  // Map units when absoluteUnits is set, otherwise multiples of AverageLength: with an average of
  // 50, a step of 2.0 puts the columns 100 apart.
  double horizontalStep_ = 2.0;
  double verticalStep_ = 2.0;
};

}  // namespace tevrin
