/*
 * Puts marks where links cross and takes stale ones away. A normal run comes in through Layout, a
 * run with removeMark_ set ends in Execute after the deletion, and the two Reapply methods renew
 * marks after another algorithm or an edit. The routes that mark share DetectAndMarkCrossings,
 * which deletes nothing, so they remove old marks first. They also attach the mark class before
 * it, because detection asks the diagram for its data of that class.
 */
#include "linktools/mark_crossings/mark_crossings.h"

#include "linktools/mark_crossings/mark_class.h"
#include "tevrinlib/curve.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

// In tolerances. The crossings of an edited link often lie on the very border of its extent, where rounding would
// decide whether they belong to the window.
constexpr double kWindowMargin = 10;

void PrepareUpdate(ITevrinLayer* layer) {
  if (const auto update = Query<ILayerUpdate>(layer)) update->PrepareUpdate();
}

// Of the features that the cursor gives; only those of the class, when there is one.
HRESULT DeleteMarks(ITevrinFeatureCursor* features, IElementClass* onlyClass = nullptr) {
  return ForEachFeature<ITevrinInMemoryFeature>(features, [&](ITevrinInMemoryFeature* feature) {
    if (!onlyClass || IsSameObject(Fetch(feature, &ITevrinInMemoryFeature::GetElementClass), onlyClass))
      feature->Delete();
  });
}

// The links that an edit has reshaped. What sits on another element reshapes none.
HRESULT CollectEditedLinks(ITevrinFeatureCursor& changed, LinkSet& links) {
  return ForEachFeature<ITevrinInMemoryFeature>(&changed, [&](ITevrinInMemoryFeature* feature) {
    if (Query<IAttachedNode>(feature) || Query<IAttachedLink>(feature)) return;
    links.Add(Query<ITevrinInMemoryFeatureLink>(feature).Get());
    // A changed node stands for the displayed links on both its sides: their course follows the
    // node, though they may not be in the cursor themselves.
    if (const auto node = Query<ITevrinInMemoryFeatureNode>(feature)) {
      ForEachDisplayedLink(node.Get(), LinkSide::All, [&](ITevrinInMemoryFeatureLink* link) { links.Add(link); });
    }
  });
}

// A link that gives no extent adds nothing. If none gives one, the window stays as constructed,
// which the caller tests with IsEmpty().
WKSEnvelope ExtentUnderEdit(const LinkSet& links, ITevrinLayer* layer, ISpatialReference* reference) {
  WKSEnvelope window;
  for (ITevrinInMemoryFeatureLink* link : links) {
    const auto source = Query<IFeatureExtent>(link);
    ComPtr<IExtentRect> extent;
    if (source && Succeeded(source->GetExtent(Query<ILayer>(layer).Get(), extent.Put()))) {
      window.Unite(BoxIn(extent.Get(), reference));
    }
  }
  return window;
}

// The lower left corner comes first and last, because a polyline is closed only if it ends where
// it began.
ComPtr<IShapeCurve> RingAround(const WKSEnvelope& box, ISpatialReference* reference) {
  return MakePolyline(std::array{box.LowerLeft(), WKSPoint{box.xMax, box.yMin}, box.UpperRight(),
                                 WKSPoint{box.xMin, box.yMax}, box.LowerLeft()},
                      reference);
}

// The links of one detection, and the means to put marks on them.
struct MarkMaker {
  // On the first horizontal link that has the crossing between its ends. Where none has, there is no place for a mark.
  HRESULT CreateCrossMark(const CrossingRecord& crossing) {
    HRESULT status = S_OK;
    for (const int index : crossing.horizontalLinks) {
      // Built on first use and kept, as one link may carry many crossings and another none.
      if (!courses[index]) courses[index] = Curve(lines[index], reference);
      const std::optional<CurvePoint> place = courses[index].ProjectPoint(crossing.point);
      // The failure is remembered, but the next link still gets its turn. If that one takes the
      // mark, its result is returned instead.
      if (!place) status = E_FAIL;
      // A ratio of 0.25 puts the mark a quarter of the way along the link; 0 or 1 is an end and
      // passes the crossing on to the next link.
      if (!place || place->ratio <= 0 || place->ratio >= 1) continue;
      ComPtr<ITevrinInMemoryFeature> mark;
      return factory.CreateNodeOnLink(&markClass, links[index], place->ratio, VARIANT_TRUE, 0, mark.Put());
    }
    return status;
  }

  INodeOnLinkFactory& factory;
  IElementClassHandle& markClass;
  ISpatialReference* reference;
  const LinkFeatures& links;
  const std::vector<std::vector<WKSPoint>>& lines;
  // Has the same indices as lines and must stay declared below it: members are initialised in
  // order of declaration, and this one reads lines.size().
  std::vector<Curve> courses = std::vector<Curve>(lines.size());
};

}  // namespace

ParameterTable TevrinAlgoMarkCrossings::Parameters() {
  return {.properties = {
              {kPropAbsoluteParameters, absoluteParameters_},
              {u"Remove Mark", removeMark_},
              {u"Symbol size", symbolSize_},
              {u"Interactive", updateFlag},
              {kPropHeedContainers, heedContainers},
          }};
}

HRESULT TevrinAlgoMarkCrossings::Execute() {
  RETURN_IF_FAILED(CheckParameters());
  RETURN_IF_FAILED(EnrolDiagram());
  if (!removeMark_) return TevrinAlgorithm::Execute();
  MarkedDiagram marked;
  RETURN_IF_FAILED(FindMarks(marked));
  // No list is passed, so the marks of the whole diagram go, whatever is selected. Without the
  // class there is nothing to remove.
  return marked.markClass ? RemoveCrossMarks(marked, nullptr) : S_OK;
}

HRESULT TevrinAlgoMarkCrossings::Gather(GatheredFeatures& features) {
  return GetSelectedLinks(layer.Get(), features.links, fromSelection_);
}

HRESULT TevrinAlgoMarkCrossings::ReapplyAfterAlgorithm(ITevrinAlgorithm* algorithm) {
  // A run of this same kind of algorithm has dealt with the marks itself.
  if (Query<ITevrinAlgoMarkCrossings>(algorithm)) return S_OK;
  LinkFeatures links;
  RETURN_IF_FAILED(GetAllLinks(layer.Get(), links));
  RETURN_IF_FAILED(PrepareSpatialContext());
  return MarkCrossingsOnLinks(links, false);
}

// Inside the window of the edit the marks go, and the crossings of all links that reach into it are marked anew.
HRESULT TevrinAlgoMarkCrossings::ReapplyForDatasetChange(ITevrinFeatureCursor& changed, IUnknown* /*extra*/) {
  RETURN_IF_FAILED(PrepareSpatialContext());
  MarkedDiagram marked;
  // An edit only renews marks, so a missing class ends the call here, whereas MarkCrossingsOnLinks
  // would create it.
  if (Failed(FindMarks(marked)) || !marked.markClass) return E_FAIL;
  LinkSet edited;
  RETURN_IF_FAILED(CollectEditedLinks(changed, edited));
  // With a tolerance of 0.001 the window is expanded by 0.01.
  const WKSEnvelope window =
      ExtentUnderEdit(edited, layer.Get(), spatialReference.Get()).Expanded(kWindowMargin * tolerance);
  if (window.IsEmpty()) return S_OK;

  const auto search = Query<ILayerSearch>(layer);
  const auto ring = RingAround(window, spatialReference.Get());
  if (!search || !ring) return E_FAIL;
  ComPtr<ITevrinFeatureCursor> found;
  // Deletion and marking must cover the same window. If marking reached further, marks outside
  // would be doubled; if it reached less far, some would be lost.
  RETURN_IF_FAILED(search->SearchByElementClass(marked.markClass.Get(), ring.Get(), found.Put()));
  RETURN_IF_FAILED(DeleteMarks(found.Get()));

  LinkFeatures links;
  RETURN_IF_FAILED(search->SearchByElementType(ElementType::Link, ring.Get(), found.Put()));
  RETURN_IF_FAILED(ForEachFeature<ITevrinInMemoryFeatureLink>(found.Get(), [&](ITevrinInMemoryFeatureLink* link) {
    // Edited links are left out because the loop below adds them, found by the search or not.
    // Otherwise a link could be in the list twice.
    if (!edited.Contains(link) && !Query<IAttachedLink>(link)) links.Add(link);
  }));
  for (ITevrinInMemoryFeatureLink* link : edited) {
    if (IsDisplayed(link)) links.Add(link);
  }
  if (links.empty()) return S_OK;

  if (Failed(AttachCrossMarkClass(*marked.diagram, *marked.markClass))) return E_FAIL;
  PrepareUpdate(layer.Get());
  return DetectAndMarkCrossings(links, marked, &window);
}

// Success does not mean that there is a class: markClass may still be null, and callers have to
// test it.
HRESULT TevrinAlgoMarkCrossings::FindMarks(MarkedDiagram& marked) const {
  marked.diagram = Fetch(layer, &ITevrinLayer::GetInMemoryDiagram);
  return marked.diagram ? FindCrossMarkClass(*marked.diagram, marked.markClass) : E_FAIL;
}

HRESULT TevrinAlgoMarkCrossings::MarkCrossingsOnLinks(const LinkFeatures& links, bool fromSelection) {
  MarkedDiagram marked;
  RETURN_IF_FAILED(FindMarks(marked));
  if (Failed(marked.markClass ? AttachCrossMarkClass(*marked.diagram, *marked.markClass)
                              : CreateCrossMarkClass(*marked.diagram, marked.markClass))) {
    return E_FAIL;
  }
  PrepareUpdate(layer.Get());
  // With a selection, only marks on the listed links go and those on other links stay. This
  // precedes detection, so that repeated runs do not pile up marks.
  RETURN_IF_FAILED(RemoveCrossMarks(marked, fromSelection ? &links : nullptr));
  return DetectAndMarkCrossings(links, marked, nullptr);
}

// The class must not be null. DeleteMarks takes a null class to mean no filter, and would then
// delete everything attached to the listed links.
HRESULT TevrinAlgoMarkCrossings::RemoveCrossMarks(const MarkedDiagram& marked, const LinkFeatures* links) {
  if (!links) {
    ComPtr<ITevrinFeatureCursor> marks;
    RETURN_IF_FAILED(marked.diagram->OpenClassCursor(marked.markClass.Get(), marks.Put()));
    return DeleteMarks(marks.Get());
  }
  for (ITevrinInMemoryFeatureLink* link : *links) {
    DeleteMarks(Fetch(Query<IAttachmentHost>(link), &IAttachmentHost::OpenAttachmentCursor).Get(),
                marked.markClass.Get());
  }
  return S_OK;
}

HRESULT TevrinAlgoMarkCrossings::DetectAndMarkCrossings(const LinkFeatures& links, const MarkedDiagram& marked,
                                                        const WKSEnvelope* window) {
  if (links.empty()) return S_OK;
  const auto handle = Query<IElementClassHandle>(DataOfClass(*marked.diagram, marked.markClass.Get()));
  const auto factory = Query<INodeOnLinkFactory>(marked.diagram);
  if (!handle || !factory || !Query<IElementClassIdentity>(marked.markClass)) return E_FAIL;

  std::vector<std::vector<WKSPoint>> lines;
  // One line per link in the same order, since the indices in the crossing records serve for both
  // lists.
  for (ITevrinInMemoryFeatureLink* link : WhileRunning(links)) lines.push_back(PointsOf(link, spatialReference.Get()));
  const std::vector<CrossingRecord> crossings = FindCrossings(lines, rules_, tolerance, *this);
  // A cancelled run may have read only some lines or swept only part of the way, so its crossings
  // are dropped rather than marked in part.
  if (Cancelled()) return S_OK;

  MarkMaker maker{*factory, *handle, spatialReference.Get(), links, lines};
  HRESULT firstFailure = S_OK;
  for (const CrossingRecord& crossing : crossings) {
    const HRESULT status = !window || window->Contains(crossing.point) ? maker.CreateCrossMark(crossing) : S_OK;
    if (Failed(status) && Succeeded(firstFailure)) firstFailure = status;
  }
  return firstFailure;
}

}  // namespace tevrin
