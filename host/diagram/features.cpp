#include "host/diagram/features.h"

#include "host/geometry/shapes.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {
namespace {

class FeatureCursor final : public Object<ITevrinFeatureCursor> {
 public:
  explicit FeatureCursor(const std::vector<Feature*>& features) {
    features_.reserve(features.size());
    for (Feature* feature : features) features_.emplace_back(feature->AsInterface());
  }

  HRESULT Next(ITevrinInMemoryFeature** feature) override {
    if (!feature) return E_POINTER;
    *feature = nullptr;
    return next_ < features_.size() ? features_[next_++].CopyTo(feature) : S_FALSE;
  }

  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }

  HRESULT GetCount(int32_t* count) override { return HandOut(static_cast<int32_t>(features_.size()), count); }

 private:
  std::vector<ComPtr<ITevrinInMemoryFeature>> features_;
  size_t next_ = 0;
};

Projection ProjectionFrom(IUnknown* geometry, ISpatialReference* target) {
  return {Fetch(Query<IGeometry>(geometry), &IGeometry::GetSpatialReference).Get(), target};
}

// A point in the target reference; a failure stores nothing.
HRESULT ReadPoint(IShapePoint* point, ISpatialReference* target, WKSPoint& result) {
  if (!point) return E_INVALIDARG;
  WKSPoint at;
  RETURN_IF_FAILED(point->QueryCoords(&at.x, &at.y));
  at = ProjectionFrom(point, target)(at);
  return at.IsFinite() ? HandOut(at, &result) : E_INVALIDARG;
}

// The points of a line in the target reference. The line itself stays as it is.
HRESULT ReadPoints(IShapeVertexList* line, ISpatialReference* target, std::vector<WKSPoint>& points) {
  if (!line) return E_INVALIDARG;
  int32_t count = 0;
  RETURN_IF_FAILED(line->GetCount(&count));
  points.resize(count);
  if (count > 0) RETURN_IF_FAILED(line->QueryPoints(0, count, points.data()));
  std::ranges::transform(points, points.begin(), ProjectionFrom(line, target));
  return std::ranges::all_of(points, &WKSPoint::IsFinite) ? S_OK : E_INVALIDARG;
}

}  // namespace

HRESULT OpenCursorOver(const std::vector<Feature*>& features, ITevrinFeatureCursor** cursor) {
  return MakeObject<FeatureCursor>(features).CopyTo(cursor);
}

Feature* Feature::Behind(IUnknown* feature) {
  const auto own = Query<IHostFeature>(feature);
  return own ? own->HostSide() : nullptr;
}

Node::Node(ElementClass* elementClass, String id, WKSPoint at)
    : FeatureObject(elementClass, std::move(id)), position(at), initialPosition(at), savedPosition(at) {}

void* Node::FindInterface(const GUID& iid) {
  if (iid == ITevrinInMemoryFeatureNode::kIid && table->type == ElementType::Drawing) return nullptr;
  return FeatureObject::FindInterface(iid);
}

void Node::LeaveDiagram() {
  Feature::LeaveDiagram();
  links.clear();
}

HRESULT Node::GetShape(IGeometry** shape) { return NewPoint(position, Reference()).CopyTo(shape); }
HRESULT Node::GetShape(IShapePoint** point) { return NewPoint(position, Reference()).CopyTo(point); }
HRESULT Node::SetShape(IGeometry* shape) { return SetShape(Query<IShapePoint>(shape).Get()); }

HRESULT Node::SetShape(IShapePoint* point) { return ReadPoint(point, Reference(), position); }

HRESULT Node::RestoreSavedPosition() {
  position = savedPosition;
  return S_OK;
}

HRESULT Node::ResetToInitialPosition() {
  position = initialPosition;
  return S_OK;
}

HRESULT Node::OpenLinkCursor(LinkSide side, ITevrinFeatureCursor** cursor) {
  std::vector<Feature*> found;
  for (Link* link : links) {
    if (side == LinkSide::All || (side == LinkSide::Outgoing ? link->from : link->to).Get() == this)
      found.push_back(link);
  }
  return OpenCursorOver(found, cursor);
}

HRESULT Node::GetSymbolBox(ITevrinLayer* /*layer*/, IExtentRect** box) {
  return size ? NewExtent(WKSEnvelope::Around(position, size->x, size->y), Reference()).CopyTo(box) : E_FAIL;
}

HRESULT Node::PutRotation(double degrees) {
  if (!std::isfinite(degrees)) return E_INVALIDARG;
  rotation = degrees;
  return S_OK;
}

Link::Link(ElementClass* elementClass, String id, Node& start, Node& end, std::vector<WKSPoint> innerVertices)
    : FeatureObject(elementClass, std::move(id)),
      from(&start),
      to(&end),
      vertices(std::move(innerVertices)),
      initialVertices(vertices),
      savedVertices(vertices) {}

void* Link::FindInterface(const GUID& iid) {
  return iid == IAttachedLink::kIid && !hostLink ? nullptr : FeatureObject::FindInterface(iid);
}

std::vector<WKSPoint> Link::Points() const {
  std::vector<WKSPoint> points;
  points.reserve(vertices.size() + 2);
  points.push_back(Projection(from->Reference(), Reference())(from->position));
  points.insert(points.end(), vertices.begin(), vertices.end());
  points.push_back(Projection(to->Reference(), Reference())(to->position));
  return points;
}

HRESULT Link::GetShape(IGeometry** shape) { return NewPolyline(Points(), Reference()).CopyTo(shape); }

HRESULT Link::SetShape(IGeometry* shape) {
  std::vector<WKSPoint> points;
  RETURN_IF_FAILED(ReadPoints(Query<IShapeVertexList>(shape).Get(), Reference(), points));
  if (points.size() < 2) return E_INVALIDARG;
  vertices.assign(points.begin() + 1, points.end() - 1);
  return S_OK;
}

HRESULT Link::RestoreSavedPosition() {
  vertices = savedVertices;
  return S_OK;
}

HRESULT Link::ResetToInitialPosition() {
  vertices = initialVertices;
  return S_OK;
}

// Symbols have one port, at their centre.
HRESULT Link::GetFromPoint(ITevrinLayer* /*layer*/, IShapePoint** point) { return from->GetShape(point); }
HRESULT Link::GetToPoint(ITevrinLayer* /*layer*/, IShapePoint** point) { return to->GetShape(point); }

HRESULT Link::PutVertices(IShapeVertexList* list) {
  std::vector<WKSPoint> points;
  RETURN_IF_FAILED(ReadPoints(list, Reference(), points));
  vertices = std::move(points);
  return S_OK;
}

HRESULT Link::RemoveVertices() {
  vertices.clear();
  return S_OK;
}

HRESULT NodeOnLink::GetShape(IGeometry** shape) { return NewPoint(Position(), hostLink->Reference()).CopyTo(shape); }

HRESULT NodeOnLink::SetShape(IGeometry* shape) {
  WKSPoint at;
  RETURN_IF_FAILED(ReadPoint(Query<IShapePoint>(shape).Get(), hostLink->Reference(), at));
  ratio = RatioNearest(hostLink->Points(), at);
  return S_OK;
}

}  // namespace tevrin::host
