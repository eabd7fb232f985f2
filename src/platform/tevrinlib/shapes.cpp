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

bool BringInto(IGeometry* geometry, ISpatialReference* reference) {
  return geometry && (!reference || Succeeded(Noted(geometry->Project(reference))));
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

WKSPoint CoordinatesIn(IShapePoint* point, ISpatialReference* reference) {
  WKSPoint at;
  return BringInto(point, reference) && Succeeded(Noted(point->QueryCoords(&at.x, &at.y))) ? at : WKSPoint::Empty();
}

std::vector<WKSPoint> PointsIn(IGeometry* line, ISpatialReference* reference) {
  const auto vertices = Query<IShapeVertexList>(line);
  int32_t count = 0;
  if (!vertices || !BringInto(line, reference) || Failed(Noted(vertices->GetCount(&count))) || count < 1) return {};
  std::vector<WKSPoint> points(count);
  if (Failed(Noted(vertices->QueryPoints(0, count, points.data())))) return {};
  return points;
}

WKSEnvelope BoxIn(IExtentRect* extent, ISpatialReference* reference) {
  std::array<WKSPoint, 2> corners;
  if (!BringInto(extent, reference) || Failed(Noted(extent->QueryCorners(&corners[0], &corners[1])))) return {};
  return WKSEnvelope::Of(corners);
}

WKSPoint PositionOf(IUnknown* element, ISpatialReference* reference) {
  return CoordinatesIn(Fetch(Query<INodeShape>(element), &INodeShape::GetShape).Get(), reference);
}

std::vector<WKSPoint> PointsOf(ITevrinInMemoryFeature* link, ISpatialReference* reference) {
  return PointsIn(Fetch(link, &ITevrinInMemoryFeature::GetShape).Get(), reference);
}

WKSEnvelope EnvelopeOf(ITevrinInMemoryFeature* feature, ISpatialReference* reference) {
  const auto shape = Fetch(feature, &ITevrinInMemoryFeature::GetShape);
  // The box of a point is the point itself, so it needs no envelope object of its own.
  if (const auto point = Query<IShapePoint>(shape)) {
    return WKSEnvelope::Of(std::array{CoordinatesIn(point.Get(), reference)});
  }
  return BoxIn(Fetch(shape, &IGeometry::GetEnvelope).Get(), reference);
}

WKSEnvelope EnvelopeOf(ITevrinInMemoryFeatureLink* link, ISpatialReference* reference) {
  const auto shape = Fetch(static_cast<ITevrinInMemoryFeature*>(link), &ITevrinInMemoryFeature::GetShape);
  return BoxIn(Fetch(shape, &IGeometry::GetEnvelope).Get(), reference);
}

}  // namespace tevrin
