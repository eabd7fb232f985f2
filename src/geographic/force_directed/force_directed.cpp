/*
 * Names the settings for the property and JSON tables, and starts a new engine for each layout.
 */
#include "geographic/force_directed/force_directed.h"

namespace tevrin {

// DegreeOfFreedom goes by another name among the properties than in the JSON, which leaves out
// Filter and the heeding of containers.
ParameterTable TevrinAlgoForceDirected::Parameters() {
  return {
      .properties =
          {
              {kPropNumberOfIterations, settings_.NumberOfIterations},
              {u"Repel Factor", settings_.RepelFactor},
              {u"Layout type", settings_.DegreeOfFreedom},
              {u"Filter", settings_.Filter},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {kJsonNumberOfIterations, settings_.NumberOfIterations},
              {u"RepelFactor", settings_.RepelFactor},
              {u"DegreeOfFreedom", settings_.DegreeOfFreedom},
          },
  };
}

// The engine keeps its own copy of the settings.
HRESULT TevrinAlgoForceDirected::Layout(const GatheredFeatures& features) {
  return ForceDirectedEngine(*this, settings_).Run(features);
}

}  // namespace tevrin
