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

[[gnu::always_inline]] inline WKSEnvelope ReadBox(IExtentRect* extent, ISpatialReference* reference) {
  std::array<WKSPoint, 2> corners;
  if (!BringInto(extent, reference) || Failed(Noted(extent->QueryCorners(&corners[0], &corners[1])))) return {};
  // WKSEnvelope::Of(corners), without the loop.
  WKSEnvelope box;
  box.Include(corners[0]);
  box.Include(corners[1]);
  return box;
}

[[gnu::always_inline]] inline WKSPoint ReadCoordinates(IShapePoint* point, ISpatialReference* reference) {
  WKSPoint at;
  return BringInto(point, reference) && Succeeded(Noted(point->QueryCoords(&at.x, &at.y))) ? at : WKSPoint::Empty();
}

// The box of a shape's envelope; empty without a shape or an envelope.
[[gnu::always_inline]] inline WKSEnvelope EnvelopeBox(IGeometry* shape, ISpatialReference* reference) {
  ComPtr<IExtentRect> envelope;
  if (!shape || Failed(Noted(shape->GetEnvelope(envelope.Put())))) return {};
  return ReadBox(envelope.Get(), reference);
}

// The box of a feature's shape. Every feature's box is read with these, one list at a time, so they are compiled into
// the walks over the lists.
[[gnu::always_inline]] inline WKSEnvelope FeatureBox(ITevrinInMemoryFeature* feature, ISpatialReference* reference) {
  ComPtr<IGeometry> shape;
  if (!feature || Failed(Noted(feature->GetShape(shape.Put())))) return {};
  // The box of a point is the point itself, so it needs no envelope object of its own.
  if (const auto point = Query<IShapePoint>(shape)) {
    WKSEnvelope box;
    box.Include(ReadCoordinates(point.Get(), reference));
    return box;
  }
  return EnvelopeBox(shape.Get(), reference);
}

// A link's shape is never a point, so it is not asked whether it is one.
[[gnu::always_inline]] inline WKSEnvelope LinkBox(ITevrinInMemoryFeatureLink* link, ISpatialReference* reference) {
  ComPtr<IGeometry> shape;
  if (!link || Failed(Noted(link->GetShape(shape.Put())))) return {};
  return EnvelopeBox(shape.Get(), reference);
}

template <class Features, class Box>
WKSEnvelope BoxOfAll(const Features& features, ISpatialReference* reference, Box box) {
  WKSEnvelope all;
  for (auto* feature : features) all.Unite(box(feature, reference));
  return all;
}

}  // namespace

ComPtr<IShapePoint> MakePoint(WKSPoint at, ISpatialReference* reference) {
  auto point = MakeGeometry<IShapePoint>(ShapePointObject, reference);
  if (point && Failed(Noted(point->PutCoords(at.x, at.y)))) return nullptr;
  return point;
}

ComPtr<IShapeCurve> MakePolyline(std::span<const WKSPoint> points, ISpatialReference* reference) {
  auto line = MakeGeometry<IShapeCurve>(ShapePolylineObject, reference);
  const auto vertices = Query<IShapeVertexList>(line);
  if (!vertices || Failed(Noted(vertices->ResetPoints(static_cast<int32_t>(points.size()), points.data())))) {
    return nullptr;
  }
  return line;
}

ComPtr<IExtentRect> MakeExtent(const WKSEnvelope& box, ISpatialReference* reference) {
  auto extent = MakeGeometry<IExtentRect>(ExtentRectObject, reference);
  if (!extent) return nullptr;
  const HRESULT status = box.IsEmpty() ? extent->SetEmpty() : extent->SetCorners(box.LowerLeft(), box.UpperRight());
  if (Failed(Noted(status))) return nullptr;
  return extent;
}

WKSPoint CoordinatesIn(IShapePoint* point, ISpatialReference* reference) { return ReadCoordinates(point, reference); }

std::vector<WKSPoint> PointsIn(IGeometry* line, ISpatialReference* reference) {
  const auto vertices = Query<IShapeVertexList>(line);
  int32_t count = 0;
  if (!vertices || !BringInto(line, reference) || Failed(Noted(vertices->GetCount(&count))) || count < 1) return {};
  std::vector<WKSPoint> points(count);
  if (Failed(Noted(vertices->QueryPoints(0, count, points.data())))) return {};
  return points;
}

WKSEnvelope BoxIn(IExtentRect* extent, ISpatialReference* reference) { return ReadBox(extent, reference); }

WKSPoint PositionOf(IUnknown* element, ISpatialReference* reference) {
  return CoordinatesIn(Fetch(Query<INodeShape>(element), &INodeShape::GetShape).Get(), reference);
}

std::vector<WKSPoint> PointsOf(ITevrinInMemoryFeature* link, ISpatialReference* reference) {
  return PointsIn(Fetch(link, &ITevrinInMemoryFeature::GetShape).Get(), reference);
}

WKSEnvelope EnvelopeOf(ITevrinInMemoryFeature* feature, ISpatialReference* reference) {
  return FeatureBox(feature, reference);
}

WKSEnvelope EnvelopeOf(ITevrinInMemoryFeatureLink* link, ISpatialReference* reference) {
  return LinkBox(link, reference);
}

WKSEnvelope EnvelopeOfAll(const NodeFeatures& nodes, ISpatialReference* reference) {
  return BoxOfAll(nodes, reference,
                  [](ITevrinInMemoryFeature* node, ISpatialReference* within) { return FeatureBox(node, within); });
}

WKSEnvelope EnvelopeOfAll(const LinkFeatures& links, ISpatialReference* reference) {
  return BoxOfAll(links, reference, LinkBox);
}

WKSEnvelope EnvelopeOfAll(const OtherFeatures& features, ISpatialReference* reference) {
  return BoxOfAll(features, reference, FeatureBox);
}

}  // namespace tevrin
