/*
 * Turns the parameters into one run of the separation engine. Layout brings the shift to map
 * units, then has the engine either group all gathered links by their course or spread the links
 * that share the nodes of one origin link.
 */
#include "linktools/separate_overlapping_links/separate_overlapping_links.h"

#include "linktools/separate_overlapping_links/engine.h"
#include "tevrin/status_codes.h"
#include "tevrinlib/feature_queries.h"

namespace tevrin {

ParameterTable TevrinAlgoSeparateOverlappingLinks::Parameters() {
  return {
      .properties =
          {
              {kPropBreakPoint, breakPoint_},
              {u"Shift between links", shiftBetweenLinks_},
              {u"Step", step_},
              {u"Use origin links", useOriginLinks_},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"ShiftBetweenLinks", shiftBetweenLinks_},
              {u"UseOriginLinks", useOriginLinks_},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoSeparateOverlappingLinks::Layout(const GatheredFeatures& features) {
  // A relative shift is a multiple of the average length: 0.5 with an average of 40 makes a gap of
  // 20. The step is handed over unscaled.
  const double scale = absoluteUnits ? 1.0 : AverageLength(layer.Get(), spatialReference.Get(), features.nodes);
  separation::Engine engine(*this, shiftBetweenLinks_ * scale, scale);
  if (!useOriginLinks_) return engine.SeparateAllLinks(features.links, step_);
  if (features.links.size() != 1)
    return RaiseError(kErrorOriginLinkSelection, ITevrinAlgoSeparateOverlappingLinks::kIid);
  return engine.SeparateFromOriginLink(features.links[0]);
}

}  // namespace tevrin
