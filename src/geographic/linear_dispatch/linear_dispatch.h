// Geo - Linear Dispatch: the class and its parameters. The layout is in engine.h.
#pragma once

#include "framework/algorithm_component.h"
#include "geographic/linear_dispatch/context.h"
#include "tevrin/algorithms/linear_dispatch.h"

namespace tevrin {

// Offers the settings of linear dispatch as properties and passes them to the engine when a layout
// runs. Most properties read and write a field of settings_ directly; the selection property is
// inverted, and absoluteUnits lives outside settings_.
class TevrinAlgoLinearDispatch final : public AlgorithmWithParameters<ITevrinAlgoLinearDispatch> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoLinearDispatch", CLSID_TevrinAlgoLinearDispatch,
                                          DisplayName::LinearDispatch};

  explicit TevrinAlgoLinearDispatch(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetMoveLeaves(VARIANT_BOOL* value) override { return HandOut(settings_.MoveLeaves, value); }
  HRESULT PutMoveLeaves(VARIANT_BOOL value) override { return Store(settings_.MoveLeaves, value); }
  HRESULT GetPreservePath(VARIANT_BOOL* value) override { return HandOut(settings_.PreservePath, value); }
  // When this is off, the engine does not load the vertices of the links.
  HRESULT PutPreservePath(VARIANT_BOOL value) override { return Store(settings_.PreservePath, value); }
  HRESULT GetExpandLeaves(VARIANT_BOOL* value) override { return HandOut(settings_.ExpandLeaves, value); }
  HRESULT PutExpandLeaves(VARIANT_BOOL value) override { return Store(settings_.ExpandLeaves, value); }
  HRESULT GetComputeNodesOnSelection(VARIANT_BOOL* value) override { return HandOut(!settings_.CountAllLinks, value); }
  // Any value but VARIANT_FALSE turns CountAllLinks off, so 1 works like VARIANT_TRUE. Degrees
  // then count just the links in the graph.
  HRESULT PutComputeNodesOnSelection(VARIANT_BOOL value) override {
    return Store<bool>(settings_.CountAllLinks, value == VARIANT_FALSE);
  }
  HRESULT GetLeaveMaximumShift(double* value) override { return HandOut(settings_.LeaveMaximumShift, value); }
  // The shifts and the attraction factor pass through PositiveOrTenth on their way in, so a caller
  // may read back another number than it put.
  HRESULT PutLeaveMaximumShift(double value) override {
    return Store(settings_.LeaveMaximumShift, PositiveOrTenth(value));
  }
  HRESULT GetMinimumShift(double* value) override { return HandOut(settings_.MinimumShift, value); }
  HRESULT PutMinimumShift(double value) override { return Store(settings_.MinimumShift, PositiveOrTenth(value)); }
  HRESULT GetMaximumShift(double* value) override { return HandOut(settings_.MaximumShift, value); }
  HRESULT PutMaximumShift(double value) override { return Store(settings_.MaximumShift, PositiveOrTenth(value)); }
  HRESULT GetNodesPlacement(int32_t* value) override { return HandOut(settings_.NodesPlacement, value); }
  // Stored as given: the check for a known placement belongs to the parameter table.
  HRESULT PutNodesPlacement(int32_t value) override { return Store(settings_.NodesPlacement, value); }
  HRESULT GetAttractionFactor(double* value) override { return HandOut(settings_.AttractionFactor, value); }
  HRESULT PutAttractionFactor(double value) override {
    return Store(settings_.AttractionFactor, PositiveOrTenth(value));
  }
  HRESULT GetNumberOfIterations(int32_t* value) override { return HandOut(settings_.NumberOfIterations, value); }
  // Zero or a negative number means that the repulsion makes no pass.
  HRESULT PutNumberOfIterations(int32_t value) override { return Store(settings_.NumberOfIterations, value); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(absoluteUnits, value); }
  // Decides the unit of LeaveMaximumShift: a shift of 2 is 2 when this is on, and twice the mean
  // diagonal of leaf and carrier when it is off.
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(absoluteUnits, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override;
  HRESULT Layout(const GatheredFeatures& features) override;

  // Starts with the defaults of Settings. A run copies it, so a later put affects the next run.
  linear_dispatch::Settings settings_;
};

}  // namespace tevrin
