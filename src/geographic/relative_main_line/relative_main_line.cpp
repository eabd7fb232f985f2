/*
 * Holds the entry points of the layout: the parameter tables, the checks before a run, and the run
 * itself. Layout turns the gathered features into a graph, gathers its links into main lines,
 * chooses the reference, gives the lines levels and end owners, and then draws. The stages share
 * one Context and each builds on what the earlier ones left there, so their order is fixed. A
 * cancellation noticed between stages ends the run with success, before anything reaches
 * FitAndApply.
 */
#include "geographic/relative_main_line/relative_main_line.h"

#include <set>

#include "geographic/relative_main_line/stages.h"
#include "tevrin/status_codes.h"

namespace tevrin {
namespace {

using namespace relative_main_line;

// Whether some link of the node has a line id, and no two have the same. False when they cannot be read.
bool LinesOnlyEndAt(ITevrinInMemoryFeatureNode& node, const BString& linesAttribute) {
  ComPtr<ITevrinFeatureCursor> links;
  if (Failed(node.OpenLinkCursor(LinkSide::All, links.Put()))) return false;
  std::set<String> ids;
  bool isRepeated = false;
  const HRESULT status = ForEachFeature<IRowBuffer>(links.Get(), [&](IRowBuffer* link) {
    Variant value;
    ReadFeatureAttribute(link, linesAttribute, value, RelatedFallback::On);
    // A link without an id is passed over. Ids A and B with one link lacking an id give true; A, A
    // and B give false, as the second insertion of A fails.
    if (const auto id = value.ToText()) isRepeated |= !ids.insert(*id).second;
  });
  return Succeeded(status) && !ids.empty() && !isRepeated;
}

// From lines that have their levels to the finished drawing.
void Draw(Context& context) {
  const Settings& settings = context.settings;
  // ChooseReferenceAndOrder has put the reference at the front.
  const MainLineRecord& reference = *context.lines.front();
  // Set up before PlaceLines moves any node. The reference starts at 0 along itself, so its first
  // node keeps its position along the tracks and the other lines are measured from there.
  const Tracks tracks = {.alongX = RunsAlongX(settings.Direction),
                         .origin = reference.FirstNode()->position,
                         .referenceLevel = reference.level,
                         .spacing = settings.SpacingPerpendicularToDirection};
  PlaceLines(context, tracks);
  // Works on the positions along the tracks that PlaceLines has stored. With a minimal distance of
  // 10 and a compression of 0.5, nodes at 0 and 30 exceed the distance by 20, of which half is
  // cut, so the second goes to 20. Zero would cut nothing, and a negative value would widen the
  // gaps.
  if (settings.CompressAlongDirection && settings.Compression > 0) CompressPositions(context, tracks);
  PlaceExcludedClusters(context);
  StraightenExcludedLines(context);
  AddJogVertices(context, tracks);
  PlaceBreakPoints(context);
}

}  // namespace

// Both tables name the same fields of the settings, so a new setting needs an entry in each. Only
// the containers flag stands in the properties alone.
ParameterTable TevrinAlgoRelativeMainLine::Parameters() {
  // Used for the properties only; the JSON table takes the same flags without this restriction.
  const auto strict = [](ParameterName name, bool& field) { return Parameter(name, field).TrueOnlyForMinusOne(); };
  return {
      .properties =
          {
              {u"Spacing perpendicular to direction", settings_.SpacingPerpendicularToDirection},
              {u"Minimal distance along direction", settings_.MinimalDistanceAlongDirection},
              {u"Compression", settings_.Compression},
              {u"Break point angle", settings_.BreakPointAngle},
              {kPropDirection, settings_.Direction, KnownDirection},
              {u"Lines attribute name", settings_.LinesAttributeName},
              {u"Type attribute name", settings_.TypeAttributeName},
              {u"Main Lines type value", settings_.MainLinesTypeValue},
              {u"Excluded type values", settings_.ExcludedTypeValues},
              {u"Priority attribute name", settings_.PriorityAttributeName},
              {u"Priority value", settings_.PriorityValue},
              {u"Length attribute name", settings_.LengthAttributeName},
              strict(u"Length is computed from the geometry", settings_.LengthFromGeometry),
              strict(u"Compress along direction", settings_.CompressAlongDirection),
              strict(u"Use type attribute", settings_.UseTypeAttribute),
              strict(u"Use priority attribute", settings_.UsePriorityAttribute),
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"LinesAttributeName", settings_.LinesAttributeName},
              {u"TypeAttributeName", settings_.TypeAttributeName},
              {u"MainLinesTypeValue", settings_.MainLinesTypeValue},
              {u"ExcludedTypeValues", settings_.ExcludedTypeValues},
              {u"PriorityAttributeName", settings_.PriorityAttributeName},
              {u"PriorityValue", settings_.PriorityValue},
              {u"LengthAttributeName", settings_.LengthAttributeName},
              {kJsonDirection, settings_.Direction, KnownDirection},
              {kJsonSpacingPerpendicularToDirection, settings_.SpacingPerpendicularToDirection},
              {u"MinimalDistanceAlongDirection", settings_.MinimalDistanceAlongDirection},
              {u"Compression", settings_.Compression},
              {u"BreakPointAngle", settings_.BreakPointAngle},
              {u"LengthFromGeometry", settings_.LengthFromGeometry},
              {u"CompressAlongDirection", settings_.CompressAlongDirection},
              {u"UseTypeAttribute", settings_.UseTypeAttribute},
              {u"UsePriorityAttribute", settings_.UsePriorityAttribute},
          },
  };
}

HRESULT TevrinAlgoRelativeMainLine::IsEnabledForEditable(ITevrinLayer* /*target*/, bool& enabled) {
  enabled = settings_.AreComplete();
  return S_OK;
}

HRESULT TevrinAlgoRelativeMainLine::CheckElementsEditable(IUnknown* element, VARIANT_BOOL* flag) {
  // Sets the answer to false first, so that each early return below leaves a valid one.
  RETURN_IF_FAILED(HandOut(false, flag));
  return Guarded([&] {
    const auto node = Query<ITevrinInMemoryFeatureNode>(element);
    if (!node || Query<IAttachedNode>(element) || settings_.LinesAttributeName.IsEmpty()) return S_OK;
    return HandOut(LinesOnlyEndAt(*node, settings_.LinesAttributeName), flag);
  });
}

HRESULT TevrinAlgoRelativeMainLine::CheckParameters() {
  constexpr GUID kSource = ITevrinAlgoRelativeMainLine::kIid;
  HRESULT status = S_OK;
  if (!settings_.HasLengthSource()) status = RaiseError(kErrorNoLengthSource, kSource);
  // Checked second, so this error is the one returned when both settings are missing. The base
  // class is asked only when neither is.
  if (settings_.LinesAttributeName.IsEmpty()) status = RaiseError(kErrorNoLinesAttribute, kSource);
  return Failed(status) ? status : TevrinAlgorithm::CheckParameters();
}

HRESULT TevrinAlgoRelativeMainLine::Layout(const GatheredFeatures& features) {
  if (features.nodes.empty() || features.links.empty()) return S_OK;
  Context context{*this, settings_};
  // The order of the nodes matters beyond this call: the first node of the graph serves as the
  // root when the reference is given its direction.
  RETURN_IF_FAILED(BuildLayoutGraph(features, Edges::Undirected, NodeOrder::ByAscendingDegree, context.graph));
  if (Cancelled()) return S_OK;
  const double spacing = settings_.SpacingPerpendicularToDirection;
  // The smaller of the two distances counts. For a spacing of 10, a break point angle of 0.3 gives
  // 6, while from 0.5 upward the spacing itself is the smaller.
  RETURN_IF_FAILED(ReportScaleWarning(std::min(spacing, 2 * spacing * settings_.BreakPointAngle), 1.0));

  RETURN_IF_FAILED(BuildMainLines(context));
  // The later stages take the first line without asking, so an empty list has to end here.
  if (Cancelled() || context.lines.empty()) return S_OK;
  RETURN_IF_FAILED(ChooseReferenceAndOrder(context));
  if (Cancelled()) return S_OK;

  AssignLevels(context);
  CompactLevels(*this, context.lines, tolerance);
  // Needs the levels, since a line nearer to the reference can win a shared end node. PlaceLines
  // in turn needs the owners, because it puts an end node on its owner's track.
  AssignEndOwners(context);
  if (Cancelled()) return S_OK;
  Draw(context);
  return FitAndApply(context.graph, VertexCleanUp::Off);
}

}  // namespace tevrin
