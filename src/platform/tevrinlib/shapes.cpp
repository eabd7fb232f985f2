#include "tevrinlib/shapes.h"

#include <array>

#include "component/creation.h"

namespace tevrin {
namespace {

// These hand out the object that they made as it is, not a copy, which would count a reference more and then one less.
// Every point and line written passes here, so the creation is written into it.
template <class I>
[[gnu::flatten]] ComPtr<I> MakeGeometry(const GUID& classId, ISpatialReference* reference) {
  auto geometry = CreateObject<I>(classId);
  if (geometry && Failed(Noted(geometry->SetSpatialReference(reference)))) return nullptr;
  return geometry;
}

// The envelopes of a run's features are read with these, so they are compiled into their callers.
[[gnu::always_inline]] inline bool BringInto(IGeometry* geometry, ISpatialReference* reference) {
  return geometry && (!reference || Succeeded(Noted(geometry->Project(reference))));
}

// Widens the box by an extent's corners, one after the other, as uniting it with their box would: the box of two
// corners and its union with another box keep the same bounds, and the same of two equal ones, as the corners taken
// in turn.
[[gnu::always_inline]] inline void WidenByCorners(IExtentRect* extent, ISpatialReference* reference, WKSEnvelope& box) {
  std::array<WKSPoint, 2> corners;
  if (!BringInto(extent, reference) || Failed(Noted(extent->QueryCorners(&corners[0], &corners[1])))) return;
  box.Include(corners[0]);
  box.Include(corners[1]);
}

// Widens the box by a shape's envelope; nothing without a shape or an envelope.
[[gnu::always_inline]] inline void WidenByEnvelope(IGeometry* shape, ISpatialReference* reference, WKSEnvelope& box) {
  ComPtr<IExtentRect> envelope;
  if (!shape || Failed(Noted(shape->GetEnvelope(envelope.Put())))) return;
  WidenByCorners(envelope.Get(), reference, box);
}

// Widen the box by a feature's shape. Every feature's box is read with these, one list at a time, so they are compiled
// into the walks over the lists, which widen one box for the whole list.
[[gnu::always_inline]] inline void WidenByFeature(ITevrinInMemoryFeature* feature, ISpatialReference* reference,
                                                  WKSEnvelope& box) {
  ComPtr<IGeometry> shape;
  if (!feature || Failed(Noted(feature->GetShape(shape.Put())))) return;
  // The box of a point is the point itself, so it needs no envelope object of its own.
  if (const auto point = Query<IShapePoint>(shape.Get())) {
    box.Include(CoordinatesIn(point.Get(), reference));
    return;
  }
  WidenByEnvelope(shape.Get(), reference, box);
}

// A link's shape is never a point, so it is not asked whether it is one.
[[gnu::always_inline]] inline void WidenByLink(ITevrinInMemoryFeatureLink* link, ISpatialReference* reference,
                                               WKSEnvelope& box) {
  ComPtr<IGeometry> shape;
  if (!link || Failed(Noted(link->GetShape(shape.Put())))) return;
  WidenByEnvelope(shape.Get(), reference, box);
}

template <class Features, class Widen>
WKSEnvelope BoxOfAll(const Features& features, ISpatialReference* reference, Widen widen) {
  WKSEnvelope box;
  for (auto* feature : features) widen(feature, reference, box);
  return box;
}

}  // namespace

ComPtr<IShapePoint> MakePoint(WKSPoint at, ISpatialReference* reference) {
  auto point = MakeGeometry<IShapePoint>(ShapePointObject, reference);
  if (point && Failed(Noted(point->PutCoords(at.x, at.y)))) return nullptr;
  return point;
}

ComPtr<IShapeCurve> MakePolyline(std::span<const WKSPoint> points, ISpatialReference* reference,
                                 ComPtr<IShapeVertexList>* vertexList) {
  auto line = MakeGeometry<IShapeCurve>(ShapePolylineObject, reference);
  auto vertices = Query<IShapeVertexList>(line);
  if (!vertices || Failed(Noted(vertices->ResetPoints(static_cast<int32_t>(points.size()), points.data())))) {
    return nullptr;
  }
  if (vertexList) *vertexList = std::move(vertices);
  return line;
}

ComPtr<IExtentRect> MakeExtent(const WKSEnvelope& box, ISpatialReference* reference) {
  auto extent = MakeGeometry<IExtentRect>(ExtentRectObject, reference);
  if (!extent) return nullptr;
  const HRESULT status = box.IsEmpty() ? extent->SetEmpty() : extent->SetCorners(box.LowerLeft(), box.UpperRight());
  if (Failed(Noted(status))) return nullptr;
  return extent;
}

std::vector<WKSPoint> PointsIn(IGeometry* line, ISpatialReference* reference) {
  const auto vertices = Query<IShapeVertexList>(line);
  int32_t count = 0;
  if (!vertices || !BringInto(line, reference) || Failed(Noted(vertices->GetCount(&count))) || count < 1) return {};
  std::vector<WKSPoint> points(count);
  if (Failed(Noted(vertices->QueryPoints(0, count, points.data())))) return {};
  return points;
}

std::vector<WKSPoint> PointsOf(ITevrinInMemoryFeature* link, ISpatialReference* reference) {
  return PointsIn(Fetch(link, &ITevrinInMemoryFeature::GetShape).Get(), reference);
}

WKSEnvelope EnvelopeOf(ITevrinInMemoryFeature* feature, ISpatialReference* reference) {
  WKSEnvelope box;
  WidenByFeature(feature, reference, box);
  return box;
}

WKSEnvelope EnvelopeOf(ITevrinInMemoryFeatureLink* link, ISpatialReference* reference) {
  WKSEnvelope box;
  WidenByLink(link, reference, box);
  return box;
}

WKSEnvelope EnvelopeOfAll(const NodeFeatures& nodes, ISpatialReference* reference) {
  return BoxOfAll(nodes, reference, [](ITevrinInMemoryFeature* node, ISpatialReference* within, WKSEnvelope& box) {
    WidenByFeature(node, within, box);
  });
}

WKSEnvelope EnvelopeOfAll(const LinkFeatures& links, ISpatialReference* reference) {
  return BoxOfAll(links, reference, WidenByLink);
}

WKSEnvelope EnvelopeOfAll(const OtherFeatures& features, ISpatialReference* reference) {
  return BoxOfAll(features, reference, WidenByFeature);
}

}  // namespace tevrin
