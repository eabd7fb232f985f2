/*
 * Connects the component to the framework: lists its settings as named parameters and passes each
 * layout run to a squaring engine, whose result it returns.
 */
#include "linktools/square_links/square_links.h"

#include "linktools/square_links/engine.h"

namespace tevrin {

ParameterTable TevrinAlgoSquareLinks::Parameters() {
  return {
      .properties =
          {
              {kPropNumberOfIterations, numberOfIterations_},
              Parameter(u"Preserve path", preservePath_).PassingOnRefusal(),
              {kPropBreakPoint, breakPoint_},
              Parameter(kPropDistanceBetweenLinks, distanceBetweenLinks_).FormerlyNamed(u"Distance betwen links"),
              {kPropHeedContainers, heedContainers},
          },
      .json = {{kJsonPreservePath, preservePath_}},
  };
}

HRESULT TevrinAlgoSquareLinks::Layout(const GatheredFeatures& features) {
  // The engine is a temporary made for this one call, so none of its state carries over between
  // runs.
  return squaring::Engine(*this, preservePath_).RouteSquareLinks(features);
}

}  // namespace tevrin
