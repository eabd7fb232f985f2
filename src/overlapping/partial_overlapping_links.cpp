/*
 * Connects the corridor layout to the host. Gather collects the links to lay out, and Layout turns
 * the parameters into corridor settings and passes both on. Gather has to come first, because
 * Layout works only on the links it is given and succeeds at once when there are none. Failures
 * travel back as HRESULTs.
 */
#include "overlapping/partial_overlapping_links.h"

#include "overlapping/corridor_layout.h"

namespace tevrin {
namespace {

// Links that lie just the buffer width apart must still be found.
constexpr double kWidthAllowance = 1.1;

// Gives the fallback when the reference does not offer the interface or the call fails. The
// tolerance is settled before it is read.
double WorkingToleranceOf(ISpatialReference* reference) {
  constexpr double kFallback = 0.0002;
  const auto source = Query<ISpatialReferenceKind>(reference);
  SettleTolerance(reference);
  double tolerance = 0;
  return source && Succeeded(source->GetWorkingTolerance(&tolerance)) ? tolerance : kFallback;
}

// Adds to the list without clearing it, and stops with the failure if the cursor cannot be opened.
template <class Feature>
HRESULT CollectDisplayed(ITevrinLayer* layer, ElementType type, FeatureList<Feature>& list) {
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(OpenAllFeatures(layer, type, cursor));
  return ForEachFeature<Feature>(cursor.Get(), [&](Feature* feature) {
    if (IsDisplayed(feature)) list.Add(feature);
  });
}

}  // namespace

// Both tables refer to the same fields under different names: the JSON name Offset is the gap
// distance, and LinksOptimization sets whether relative left relations are kept. JSON covers three
// of the parameters.
ParameterTable TevrinAlgoPartialOverlappingLinks::Parameters() {
  return {
      .properties =
          {
              Parameter(u"Buffer width", bufferWidth_).PassingOnRefusal(),
              {u"Gap distance", gapDistance_},
              {u"Repel nodes factor", repelNodesFactor_},
              {u"Repel links factor", repelLinksFactor_},
              {u"Repel node-link factor", repelNodeLinkFactor_},
              {u"Attract node-link factor", attractNodeLinkFactor_},
              {u"Attract nodes factor", attractNodesFactor_},
              {kPropNumberOfIterations, numberOfIterations_},
              {u"Keep relative left relations", keepRelativeLeftRelations_},
              {u"Generalize resulting geometries", generalizeResultingGeometries_},
          },
      .json =
          {
              {u"BufferWidth", bufferWidth_},
              {u"Offset", gapDistance_},
              {u"LinksOptimization", keepRelativeLeftRelations_},
          },
  };
}

// A feature that the host failed to tell about would be left out, and the others laid out without it.
HRESULT TevrinAlgoPartialOverlappingLinks::Gather(GatheredFeatures& features) {
  // Has to exist before collecting starts. Tests such as IsDisplayed and Query return no HRESULT,
  // so a failure in them would otherwise look like a plain no.
  const FailureRecord failures;
  RETURN_IF_FAILED(CollectDiagramFeatures(features.links));
  return failures.FirstFailure();
}

// The selected links that are not attached to another; every displayed link when there is none such. Nothing in a
// diagram that shows no node.
HRESULT TevrinAlgoPartialOverlappingLinks::CollectDiagramFeatures(LinkFeatures& links) {
  ComPtr<ITevrinFeatureCursor> selection;
  RETURN_IF_FAILED(OpenSelection(layer.Get(), selection));
  NodeFeatures nodes;
  // The nodes are collected only to learn whether there are any.
  RETURN_IF_FAILED(CollectDisplayed(layer.Get(), ElementType::Node, nodes));
  if (nodes.empty()) return S_OK;
  RETURN_IF_FAILED(ForEachFeature<ITevrinInMemoryFeatureLink>(selection.Get(), [&](ITevrinInMemoryFeatureLink* link) {
    if (!Query<IAttachedLink>(link)) links.Add(link);
  }));
  // A selection made up only of attached links also ends here, and the fallback does not leave
  // attached links out.
  return links.empty() ? CollectDisplayed(layer.Get(), ElementType::Link, links) : S_OK;
}

HRESULT TevrinAlgoPartialOverlappingLinks::Layout(const GatheredFeatures& features) {
  if (features.links.empty()) return S_OK;
  const auto reference =
      Fetch(Query<ISpatialInfo>(Fetch(layer, &ITevrinLayer::GetInMemoryDiagram)), &ISpatialInfo::GetSpatialReference);
  // Tested after the check for links, so a run with nothing to lay out succeeds even without a
  // spatial reference.
  if (!reference) return E_FAIL;
  // With the default parameters the working width is 1 * 1.1 = 1.1, while the gap is passed on
  // unchanged as 0.5.
  const corridors::Settings settings = {
      .workingWidth = bufferWidth_ * kWidthAllowance,
      .gap = gapDistance_,
      .tolerance = WorkingToleranceOf(reference.Get()),
      .keepRelativeLeftRelations = keepRelativeLeftRelations_,
      .generalizeResultingGeometries = generalizeResultingGeometries_,
  };

  for (ITevrinInMemoryFeatureLink* link : features.links) RegisterFeatureSpatialReference(link);
  // The smaller distance is the one reported on, 0.5 by default. A failure here ends the run
  // before the layout starts.
  RETURN_IF_FAILED(ReportScaleWarning(std::min(bufferWidth_, gapDistance_), 1.0));
  return corridors::RunCorridorLayout(features.links, reference.Get(), settings, *this);
}

}  // namespace tevrin
