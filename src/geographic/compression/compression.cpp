/*
 * Ties the parameters to the names under which they are stored and hands each layout to a
 * CompressionEngine.
 */
#include "geographic/compression/compression.h"

namespace tevrin {

// JSON carries four of the seven: absoluteUnits, CompressTowardCenter and DistanceBetweenClusters
// are properties only.
ParameterTable TevrinAlgoCompression::Parameters() {
  return {
      .properties =
          {
              {u"Keep Inside Vertices", settings_.KeepInsideVertices},
              {u"Keep Outside Vertices", settings_.KeepOutsideVertices},
              {kPropAbsoluteParameters, absoluteUnits},
              {u"Compress Toward center", settings_.CompressTowardCenter},
              {kPropHeedContainers, heedContainers},
              {u"Cluster threshold distance", settings_.MaximumDistanceForGrouping},
              {u"Distance between clusters", settings_.DistanceBetweenClusters},
          },
      .json =
          {
              {u"Containers", heedContainers},
              {u"KeepInsideVertices", settings_.KeepInsideVertices},
              {u"KeepOutsideVertices", settings_.KeepOutsideVertices},
              {u"MaximumDistanceForGrouping", settings_.MaximumDistanceForGrouping},
          },
  };
}

// The engine is a temporary, so the graph and the link lists of one run cannot reach the next.
HRESULT TevrinAlgoCompression::Layout(const GatheredFeatures& features) {
  return compression::CompressionEngine(*this, settings_).Run(features);
}

}  // namespace tevrin
