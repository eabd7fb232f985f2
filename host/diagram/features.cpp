#include "host/diagram/features.h"

#include "containers/scratch_room.h"
#include "host/geometry/extent_shape.h"
#include "host/geometry/point_shape.h"
#include "host/geometry/polyline.h"
#include "host/geometry/recycled_memory.h"
#include "host/geometry/shapes.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {
namespace {

Projection ProjectionFrom(IGeometry* geometry, ISpatialReference* target) {
  return {Fetch(geometry, &IGeometry::GetSpatialReference).Get(), target};
}

Projection ProjectionFrom(IUnknown* geometry, ISpatialReference* target) {
  return ProjectionFrom(Query<IGeometry>(geometry).Get(), target);
}

bool AllFinite(std::span<const WKSPoint> points) {
  // A lambda, which the compiler inlines, where a pointer to the member would be called for each point.
  return std::ranges::all_of(points, [](WKSPoint point) { return point.IsFinite(); });
}

// As the points are read through the interfaces of the shape that holds them.
HRESULT ReadHeldPoints(const HeldShape& held, ISpatialReference* target, std::vector<WKSPoint>& points) {
  points.resize(held.points.size());
  std::ranges::transform(held.points, points.begin(), Projection(held.reference, target));
  return AllFinite(points) ? S_OK : E_INVALIDARG;
}

// The same for one point.
HRESULT ReadHeldPoint(const HeldShape& held, ISpatialReference* target, WKSPoint& result) {
  const WKSPoint at = Projection(held.reference, target)(held.points.front());
  return at.IsFinite() ? HandOut(at, &result) : E_INVALIDARG;
}

}  // namespace

HRESULT ReadPoint(IShapePoint* point, ISpatialReference* target, WKSPoint& result) {
  if (!point) return E_INVALIDARG;
  if (const std::optional<HeldShape> held = Point::Held(point)) return ReadHeldPoint(*held, target, result);
  WKSPoint at;
  RETURN_IF_FAILED(point->QueryCoords(&at.x, &at.y));
  at = ProjectionFrom(static_cast<IGeometry*>(point), target)(at);
  return at.IsFinite() ? HandOut(at, &result) : E_INVALIDARG;
}

HRESULT ReadPoints(IShapeVertexList* line, ISpatialReference* target, std::vector<WKSPoint>& points) {
  if (!line) return E_INVALIDARG;
  if (const std::optional<HeldShape> held = Polyline::Held(line)) return ReadHeldPoints(*held, target, points);
  int32_t count = 0;
  RETURN_IF_FAILED(line->GetCount(&count));
  points.resize(count);
  if (count > 0) RETURN_IF_FAILED(line->QueryPoints(0, count, points.data()));
  std::ranges::transform(points, points.begin(), ProjectionFrom(line, target));
  return AllFinite(points) ? S_OK : E_INVALIDARG;
}

FeatureSet::FeatureSet(const std::vector<Feature*>& features) {
  features_.reserve(features.size());
  for (Feature* feature : features) features_.emplace_back(feature->AsInterface());
}

HRESULT FeatureSet::Next(ITevrinInMemoryFeature** feature) {
  RETURN_IF_FAILED(HandOut(nullptr, feature));
  return next_ < features_.size() ? features_[next_++].CopyTo(feature) : S_FALSE;
}

HRESULT FeatureSet::AddFeature(ITevrinInMemoryFeature* feature) {
  if (feature) features_.emplace_back(feature);
  return S_OK;
}

HRESULT OpenCursorOver(const std::vector<Feature*>& features, ITevrinFeatureCursor** cursor) {
  return MakeObject<FeatureSet>(features).CopyTo(cursor);
}

Feature* Feature::Behind(IUnknown* feature) {
  const auto own = Query<IHostFeature>(feature);
  return own ? own->HostSide() : nullptr;
}

Node::Node(ElementClass* elementClass, String id, WKSPoint at)
    : FeatureObject(elementClass, std::move(id)), position(at), initialPosition(at), savedPosition(at) {}

// Every run asks each node for several interfaces.
HRESULT Node::QueryInterface(const GUID& iid, void** out) {
  return Answer(iid, out, [this](const GUID& asked) { return Node::FindInterface(asked); });
}

void* Node::FindInterface(const GUID& iid) {
  // Every run asks each node for these, so the first word of the identifier picks one and a single comparison makes
  // sure of it, instead of a comparison with each interface before it. The answers are those of the general look-up.
  switch (iid.data1) {
    case ITevrinInMemoryFeatureNode::kIid.data1:
      // The kind of the class is one comparison; most nodes are of no drawing class, which answers no node interface.
      if (iid == ITevrinInMemoryFeatureNode::kIid) {
        return table->type == ElementType::Drawing ? nullptr : static_cast<ITevrinInMemoryFeatureNode*>(this);
      }
      break;
    case INodeShape::kIid.data1:
      if (iid == INodeShape::kIid) return static_cast<INodeShape*>(this);
      break;
    case INodeSymbol::kIid.data1:
      if (iid == INodeSymbol::kIid) return static_cast<INodeSymbol*>(this);
      break;
    case ITreeNodeRole::kIid.data1:
      if (iid == ITreeNodeRole::kIid) return static_cast<ITreeNodeRole*>(this);
      break;
    case IHostFeature::kIid.data1:
      if (iid == IHostFeature::kIid) return static_cast<IHostFeature*>(this);
      break;
    default:
      break;
  }
  return FeatureObject::FindInterface(iid);
}

WKSEnvelope Node::BoxIn(ISpatialReference* target) const {
  return WKSEnvelope::Around(Projection(Reference(), target)(position), 0, 0);
}

void Node::LeaveDiagram() {
  Feature::LeaveDiagram();
  links.clear();
}

// A node's shape is asked for several times in every run, so a point that waits to be handed out again is handed out
// without a call; any other is made.
template <class I>
HRESULT Node::HandOutShape(I** out) {
  Point* const point = out ? Point::FromSpare(position, Reference()) : nullptr;
  if (!point) return HandOutMadeShape(out);
  *out = point;
  return S_OK;
}

template <class I>
HRESULT Node::HandOutMadeShape(I** out) {
  return HandOverNew(Point::Make(position, Reference()), out);
}

HRESULT Node::GetShape(IGeometry** shape) { return HandOutShape(shape); }
HRESULT Node::GetShape(IShapePoint** point) { return HandOutShape(point); }
HRESULT Node::SetShape(IGeometry* shape) {
  // One of the host's own points is the point that a query would find, and it is read where it is.
  if (const std::optional<HeldShape> held = Point::Held(shape)) return ReadHeldPoint(*held, Reference(), position);
  return SetShape(Query<IShapePoint>(shape).Get());
}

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

HRESULT Node::OpenDirectedLinkCursor(LinkSide side, ITevrinFeatureCursor** cursor) {
  std::vector<Feature*> found;
  for (Link* link : links) {
    if (side != LinkSide::Incoming && link->from.Get() == this) found.push_back(link);
    if (side != LinkSide::Outgoing && link->to.Get() == this) found.push_back(link);
  }
  return OpenCursorOver(found, cursor);
}

// Asked of every node in a run that builds a graph, so a spare extent is handed out without a call.
HRESULT Node::GetSymbolBox(ITevrinLayer* /*layer*/, IExtentRect** box) {
  if (!size) return E_FAIL;
  Extent* const extent = box ? Extent::FromSpare(Reference()) : nullptr;
  if (!extent) return HandOutMadeSymbolBox(box);
  extent->Set(WKSEnvelope::Around(position, size->x, size->y));
  *box = extent;
  return S_OK;
}

HRESULT Node::HandOutMadeSymbolBox(IExtentRect** box) {
  return HandOverNew(NewExtent(WKSEnvelope::Around(position, size->x, size->y), Reference()), box);
}

HRESULT Node::PutRotation(double degrees) {
  if (!std::isfinite(degrees)) return E_INVALIDARG;
  rotation = degrees;
  return S_OK;
}

Link::Link(ElementClass* elementClass, String id, Node& start, Node& end, std::span<const WKSPoint> innerVertices)
    : FeatureObject(elementClass, std::move(id)),
      from(&start),
      to(&end),
      vertices(innerVertices.begin(), innerVertices.end()),
      initialVertices(vertices),
      savedVertices(vertices) {}

HRESULT Link::QueryInterface(const GUID& iid, void** out) {
  return Answer(iid, out, [this](const GUID& asked) { return Link::FindInterface(asked); });
}

void* Link::FindInterface(const GUID& iid) {
  // A link is asked for its ends twice in every run that builds a graph, for its ports and for its vertices, so that
  // answer comes before the walk along the chains of the other interfaces.
  if (iid == ILinkEndPoints::kIid) return static_cast<ILinkEndPoints*>(this);
  return iid == IAttachedLink::kIid && !hostLink ? nullptr : FeatureObject::FindInterface(iid);
}

WKSEnvelope Link::BoxIn(ISpatialReference* target) const {
  std::vector<WKSPoint> points = Points();
  std::ranges::transform(points, points.begin(), Projection(Reference(), target));
  return WKSEnvelope::Of(points);
}

void Link::LeaveDiagram() {
  Feature::LeaveDiagram();
  attachedNodes.clear();
}

// Compiled into the shape of a link, which every run asks for.
[[gnu::always_inline]] inline std::array<WKSPoint, 2> Link::Ends() const {
  // Where both nodes lie in the link's reference, the common case, only the reach is checked.
  ISpatialReference* const own = Reference();
  const ReferenceSettings* settings =
      from->Reference() == own && to->Reference() == own ? KnownSettingsOf(own) : nullptr;
  if (!settings) return EndsInOtherReferences();
  const WithinReference within(*settings);
  return {within(from->position), within(to->position)};
}

std::array<WKSPoint, 2> Link::EndsInOtherReferences() const {
  const Projection fromStart(from->Reference(), Reference());
  return {fromStart(from->position), to->Reference() == from->Reference()
                                         ? fromStart(to->position)
                                         : Projection(to->Reference(), Reference())(to->position)};
}

std::vector<WKSPoint> Link::Points() const {
  std::vector<WKSPoint> points = TakePointList();
  points.reserve(vertices.size() + 2);
  const std::array<WKSPoint, 2> ends = Ends();
  points.push_back(ends[0]);
  points.insert(points.end(), vertices.begin(), vertices.end());
  points.push_back(ends[1]);
  return points;
}

// Every run asks for the shape of every link, so where both nodes lie in the link's reference, the common case, a
// spare line is filled and handed out without a call.
HRESULT Link::GetShape(IGeometry** shape) {
  ISpatialReference* const own = Reference();
  const ReferenceSettings* const settings =
      shape && from->Reference() == own && to->Reference() == own ? KnownSettingsOf(own) : nullptr;
  if (settings) {
    const WithinReference within(*settings);
    if (Polyline* const line =
            Polyline::FromSpareThrough(within(from->position), vertices, within(to->position), own)) {
      *shape = line;
      return S_OK;
    }
  }
  return HandOutMadeShape(shape);
}

HRESULT Link::HandOutMadeShape(IGeometry** shape) {
  const std::array<WKSPoint, 2> ends = Ends();
  return HandOverNew(ComPtr<IShapeCurve>(Polyline::Through(ends[0], vertices, ends[1], Reference())), shape);
}

HRESULT Link::SetShape(IGeometry* shape) {
  if (const std::optional<HeldShape> held = Polyline::Held(shape)) {
    const Projection projection(held->reference, Reference());
    const auto holds = [&](WKSPoint point) { return projection(point).IsFinite(); };
    const std::span<const WKSPoint> points = held->points;
    if (points.size() < 2 || !holds(points.front()) || !holds(points.back())) return E_INVALIDARG;
    const std::span<const WKSPoint> inner = points.subspan(1, points.size() - 2);
    // The inner points of a short line are projected once, into room on the stack, and kept when all of them hold.
    ScratchRoom<WKSPoint, 32> room;
    if (inner.size() <= room.size()) {
      WKSPoint* const projected = room.data();
      for (size_t i = 0; i < inner.size(); ++i) {
        projected[i] = projection(inner[i]);
        if (!projected[i].IsFinite()) return E_INVALIDARG;
      }
      vertices.assign(projected, projected + inner.size());
      return S_OK;
    }
    // Those of a long one are projected twice, once to check them all and once to keep them, which spares a list.
    if (!std::ranges::all_of(inner, holds)) return E_INVALIDARG;
    vertices.resize(inner.size());
    std::ranges::transform(inner, vertices.begin(), projection);
    return S_OK;
  }
  std::vector<WKSPoint> points = TakePointList();
  RETURN_IF_FAILED(ReadPoints(Query<IShapeVertexList>(shape).Get(), Reference(), points));
  if (points.size() < 2) return E_INVALIDARG;
  // The ends follow the nodes.
  vertices.assign(points.begin() + 1, points.end() - 1);
  GivePointList(std::move(points));
  return S_OK;
}

namespace {

// Most links are straight, and a copy of no points is then no call at all.
void CopyVertices(const LinkVertices& from, LinkVertices& to) {
  if (from.empty()) {
    to.clear();
  } else {
    to = from;
  }
}

}  // namespace

HRESULT Link::RestoreSavedPosition() {
  CopyVertices(savedVertices, vertices);
  return S_OK;
}

HRESULT Link::ResetToInitialPosition() {
  CopyVertices(initialVertices, vertices);
  return S_OK;
}

// Symbols have one port, at their centre.
HRESULT Link::GetFromPoint(ITevrinLayer* /*layer*/, IShapePoint** point) { return from->GetShape(point); }
HRESULT Link::GetToPoint(ITevrinLayer* /*layer*/, IShapePoint** point) { return to->GetShape(point); }

HRESULT Link::PutVertices(IShapeVertexList* list) {
  std::vector<WKSPoint> points = TakePointList();
  RETURN_IF_FAILED(ReadPoints(list, Reference(), points));
  vertices.assign(points.begin(), points.end());
  GivePointList(std::move(points));
  return S_OK;
}

HRESULT Link::RemoveVertices() {
  vertices.clear();
  return S_OK;
}

HRESULT Link::OpenAttachmentCursor(ITevrinFeatureCursor** cursor) { return OpenCursorOver(attachedNodes, cursor); }

HRESULT Link::GetExtent(ILayer* /*layer*/, IExtentRect** extent) {
  WKSEnvelope box = WKSEnvelope::Of(Points());
  box.Unite(extentBeforeEdit);
  return HandOverNew(NewExtent(box, Reference()), extent);
}

}  // namespace tevrin::host
