// Orthogonal: each connected part is drawn on a grid that rises from its root, with every link in a vertical lane. The
// class and its parameters; the work is listed in steps.h.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/orthogonal.h"

namespace tevrin {

// The getters and setters work on the same fields that Parameters lists for the properties and for
// JSON, so a new parameter has to be added in each of these places.
class TevrinAlgoOrthogonal final : public AlgorithmWithParameters<ITevrinAlgoOrthogonal> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoOrthogonal", CLSID_TevrinAlgoOrthogonal, DisplayName::Orthogonal,
                                          /*classFlag1=*/true};

  explicit TevrinAlgoOrthogonal(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetHorizontalStep(double* value) override { return HandOut(horizontalStep_, value); }
  HRESULT PutHorizontalStep(double value) override { return Store(horizontalStep_, value); }
  HRESULT GetVerticalStep(double* value) override { return HandOut(verticalStep_, value); }
  HRESULT PutVerticalStep(double value) override { return Store(verticalStep_, value); }
  HRESULT GetShiftBetweenLinks(double* value) override { return HandOut(shiftBetweenLinks_, value); }
  HRESULT PutShiftBetweenLinks(double value) override { return Store(shiftBetweenLinks_, value); }
  HRESULT GetBreakPoint(double* value) override { return HandOut(breakPoint_, value); }
  HRESULT PutBreakPoint(double value) override { return Store(breakPoint_, value); }
  HRESULT GetAngle(double* value) override { return HandOut(angle_, value); }
  HRESULT PutAngle(double value) override { return Store(angle_, value); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(absoluteUnits, value); }
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(absoluteUnits, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override { return HasTwoNodes(target, enabled); }
  HRESULT Layout(const GatheredFeatures& features) override;
  // The root must not be marked as reached yet. The step is in map units, already scaled by
  // Layout.
  void LayoutComponent(AlgTevNode* root, WKSPoint step);

  // The distance between two columns, before Layout multiplies it by the unit scale.
  double horizontalStep_ = 2.0;
  double verticalStep_ = 2.0;
  // A share of the step, not a length: at 0.1 and a vertical step of 2, links that leave a node
  // along its row lie 0.2 apart, before scaling.
  double shiftBetweenLinks_ = 0.0;
  // Also a share of the step: how far from the node the links have finished fanning out. It
  // matters only when the links are spread.
  double breakPoint_ = 0.0;
  // In degrees. TurnByAngle normalizes its own copy, so this field keeps the value it was given.
  double angle_ = 0.0;
};

}  // namespace tevrin
