/*
 * Connects the linear dispatch component to its engine: it describes the settings for storage in a
 * property set or in JSON, tells whether a layer can be laid out, and starts a run. The settings
 * and the flags of the base class are the state behind all this, and a run works on a copy of the
 * settings.
 */
#include "geographic/linear_dispatch/linear_dispatch.h"

#include "geographic/linear_dispatch/engine.h"

namespace tevrin {
namespace {

// The put rule that keeps a known placement and stores the fallback for any other.
auto KnownPlacementOr(int32_t fallback) {
  // Both bounds count as known: 1 to 3 pass unchanged, while 0 or 4 gives the fallback. The two
  // tables below use different fallbacks, so an unknown 4 becomes kEvenSpacing from the property
  // set but kRepulsion from JSON.
  return [fallback](int32_t value) {
    return value >= linear_dispatch::kEvenSpacing && value <= linear_dispatch::kRepulsion ? value : fallback;
  };
}

}  // namespace

// The property set holds the negation of CountAllLinks. JSON, despite the name that it gives it, holds the field
// itself.
ParameterTable TevrinAlgoLinearDispatch::Parameters() {
  // The computed entry captures this, so the table must not outlive the component.
  return {
      .properties =
          {
              {u"Translate Leaf", settings_.MoveLeaves},
              {u"Move nodes with degree 1", settings_.ExpandLeaves},
              Parameter::Computed(
                  u"Compute nodes on selection", [this] { return !settings_.CountAllLinks; },
                  [this](bool onSelection) { settings_.CountAllLinks = !onSelection; }),
              {u"Path preservation", settings_.PreservePath},
              {u"Shift", settings_.LeaveMaximumShift},
              {u"Minimal shift", settings_.MinimumShift},
              {u"Maximal shift", settings_.MaximumShift},
              {kPropAttractionFactor, settings_.AttractionFactor},
              {u"Nodes movement", settings_.NodesPlacement, KnownPlacementOr(linear_dispatch::kEvenSpacing)},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropNumberOfIterations, settings_.NumberOfIterations},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {kJsonPreservePath, settings_.PreservePath},
              {u"ComputeDegreeOnSelection", settings_.CountAllLinks},
              {u"MoveLeaves", settings_.MoveLeaves},
              {u"ExpandLeaves", settings_.ExpandLeaves},
              {kJsonAbsoluteUnits, absoluteUnits},
              {u"LeaveMaximumShift", settings_.LeaveMaximumShift},
              {u"MinimumShift", settings_.MinimumShift},
              {u"MaximumShift", settings_.MaximumShift},
              {kJsonNumberOfIterations, settings_.NumberOfIterations},
              {u"NodesPlacement", settings_.NodesPlacement, KnownPlacementOr(linear_dispatch::kRepulsion)},
          },
  };
}

HRESULT TevrinAlgoLinearDispatch::IsEnabledForEditable(ITevrinLayer* target, bool& enabled) {
  // Set first, so that a caller sees false when the diagram cannot be had.
  enabled = false;
  ComPtr<ITevrinInMemoryDiagram> diagram;
  RETURN_IF_FAILED(target->GetInMemoryDiagram(diagram.Put()));
  return HasNodes(diagram.Get(), enabled);
}

HRESULT TevrinAlgoLinearDispatch::Layout(const GatheredFeatures& features) {
  // The engine holds the graph and the leaves of one run, so each call makes a new one.
  return linear_dispatch::LinearDispatchEngine(*this, settings_).Run(features);
}

}  // namespace tevrin
