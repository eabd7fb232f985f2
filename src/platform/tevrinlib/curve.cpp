/*
 * Turns each operation on a curve or an area into a few calls on the host's geometry interfaces,
 * and wraps what comes back as a new value. The helpers query the object for the interface that an
 * operation belongs to, call it and note a failure, so most methods are one expression that goes
 * missing when a step fails. The main Curve constructor reads the length and the points once, and
 * later reads of them need no host call. Copies of a curve share one state, so operations that
 * work in place run on a clone or on a newly made polyline.
 */
#include "tevrinlib/curve.h"

#include "component/creation.h"
#include "component/small_blocks.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

// Calls an operation of interface I, if the object is there and answers that.
template <class I, class... Parameters, class Pointer, class... Arguments>
bool Call(const Pointer& object, HRESULT (I::*operation)(Parameters...), Arguments... arguments) {
  const auto target = Query<I>(object);
  return target && Succeeded(Noted(((*target).*operation)(arguments...)));
}

// The shape that an operation hands out through its last parameter.
template <class Result = IGeometry, class Pointer, class Operation, class... Arguments>
ComPtr<IGeometry> ShapeFrom(const Pointer& object, Operation operation, Arguments... arguments) {
  // Result has to match the type of the operation's last parameter. GetSubcurve hands out an
  // IShapeCurve, so its callers name that type.
  ComPtr<Result> result;
  return Call(object, operation, arguments..., result.Put()) ? result : nullptr;
}

// Keeps a plain no apart from no answer. Callers that need a bool compare with == true or ==
// false, and so choose what a failure counts as.
template <class Pointer, class Operation, class... Arguments>
std::optional<bool> Ask(const Pointer& object, Operation operation, Arguments... arguments) {
  VARIANT_BOOL answer = VARIANT_FALSE;
  if (!Call(object, operation, arguments..., &answer)) return {};
  return IsTrue(answer);
}

// A copy of the curve, after an operation that works in place.
template <class Operation, class... Arguments>
Curve ChangedCopy(const Curve& curve, Operation operation, Arguments... arguments) {
  const auto copy = Query<IGeometry>(Fetch(Query<IExtentSource>(curve.Shape()), &IExtentSource::Clone));
  return Call(copy, operation, arguments...) ? Curve(copy) : Curve();
}

// A new polyline in the spatial reference of the model.
ComPtr<IShapeCurve> MakePolylineLike(const Curve& model, std::span<const WKSPoint> points = {}) {
  // Without points the polyline starts empty, ready for a build operation to fill.
  ComPtr<ISpatialReference> reference;
  if (!model || Failed(Noted(model.Shape()->GetSpatialReference(reference.Put())))) return nullptr;
  return MakePolyline(points, reference.Get());
}

// An empty vector means a shape without points; no answer means that reading failed.
std::optional<std::vector<WKSPoint>> ReadPoints(const ComPtr<IGeometry>& shape) {
  const auto vertices = Query<IShapeVertexList>(shape);
  int32_t count = 0;
  if (!vertices || Failed(Noted(vertices->GetCount(&count))) || count < 0) return {};
  std::vector<WKSPoint> points(count);
  if (count > 0 && Failed(Noted(vertices->QueryPoints(0, count, points.data())))) return {};
  return points;
}

}  // namespace

// Each early return leaves state_ null, which is the missing value. The state is published last,
// so a half-read curve is never seen.
Curve::Curve(const ComPtr<IGeometry>& shape) {
  auto curve = Query<IShapeCurve>(shape);
  double length = 0;
  if (!curve || Failed(Noted(curve->GetLength(&length))) || !std::isfinite(length)) return;
  // As ReadPoints reads them, straight into the state.
  const auto vertices = Query<IShapeVertexList>(shape);
  int32_t count = 0;
  if (!vertices || Failed(Noted(vertices->GetCount(&count))) || count < 0) return;
  // Curves come and go by the hundred thousand, so their records come from the small blocks.
  auto state = std::allocate_shared<State>(SmallBlockAllocator<State>());
  // RoomFor also sets the count that Points relies on. Six points still fit in the state, seven go
  // to the vector.
  WKSPoint* const points = state->RoomFor(static_cast<size_t>(count));
  if (count > 0 && Failed(Noted(vertices->QueryPoints(0, count, points)))) return;
  state->shape = std::move(curve);
  state->length = length;
  state_ = std::move(state);
}

Curve::Curve(std::span<const WKSPoint> points, ISpatialReference* reference) : Curve(MakePolyline(points, reference)) {}

std::optional<bool> Curve::IsClosed() const { return Ask(Shape(), &IShapeCurve::GetIsClosed); }

std::optional<std::vector<Curve>> Curve::Parts() const {
  int32_t count = 0;
  if (!Call(Shape(), &IShapeCollection::GetPartCount, &count)) return {};
  // A single part is this curve itself, which saves reading its points again.
  if (count == 1) return std::vector{*this};
  std::vector<Curve> parts;
  for (int32_t i = 0; i < count; ++i) {
    // One missing part voids the whole answer, so a partial list cannot pass for all parts.
    if (!parts.emplace_back(ShapeFrom(Shape(), &IShapeCollection::GetPart, i))) return {};
  }
  return parts;
}

Curve Curve::WithPoints(std::span<const WKSPoint> points) const { return Curve(MakePolylineLike(*this, points)); }

Curve Curve::Reversed() const { return ChangedCopy(*this, &IShapeCurve::ReverseOrientation); }

Curve Curve::Generalized(double maxOffset) const { return ChangedCopy(*this, &IShapePolyline::Generalize, maxOffset); }

Curve Curve::Simplified() const { return ChangedCopy(*this, &IShapeTopology::Simplify); }

Curve Curve::Offset(double distance) const {
  const auto offset = MakePolylineLike(*this);
  return Call(offset, &IShapeCurveBuilder::BuildOffset, Shape(), distance) ? Curve(offset) : Curve();
}

Curve Curve::Subcurve(double fromRatio, double toRatio) const {
  // VARIANT_TRUE marks the two numbers as ratios, VARIANT_FALSE in SubcurveByLength as lengths. On
  // a curve of length 200, ratios 0.25 to 0.5 and lengths 50 to 100 name the same stretch.
  return Curve(ShapeFrom<IShapeCurve>(Shape(), &IShapeCurve::GetSubcurve, fromRatio, toRatio, VARIANT_TRUE));
}

Curve Curve::SubcurveByLength(double from, double to) const {
  return Curve(ShapeFrom<IShapeCurve>(Shape(), &IShapeCurve::GetSubcurve, from, to, VARIANT_FALSE));
}

Curve Curve::ClippedTo(const WKSEnvelope& box) const {
  const auto extent = MakeExtent(box, nullptr);
  return extent ? Curve(ShapeFrom(Shape(), &IShapeTopology::ClipToExtent, extent.Get())) : Curve();
}

Curve Curve::Without(const Curve& stretches) const {
  // Missing stretches make the result missing. They do not mean that there is nothing to take
  // away.
  return stretches ? Curve(ShapeFrom(Shape(), &IShapeTopology::Subtract, stretches.Shape())) : Curve();
}

Area Curve::Buffer(double distance) const {
  if (!state_) return {};
  // Holds one area only, so alternating between two distances builds it anew each time. The
  // distances must be exactly equal.
  if (state_->buffer && state_->bufferDistance == distance) return Area(state_->buffer);
  const auto area = ShapeFrom(Shape(), &IShapeTopology::Buffer, distance);
  // Simplify works in place, so it must come before the area is stored and shared. If it fails,
  // nothing is kept and the next call tries again.
  if (!Call(area, &IShapeTopology::Simplify)) return {};
  state_->buffer = area;
  state_->bufferDistance = distance;
  return Area(area);
}

std::optional<CurvePoint> Curve::ProjectPoint(WKSPoint point, CurveExtension extension) const {
  const auto query = MakePoint(point, nullptr);
  const auto nearest = CreateObject<IShapePoint>(ShapePointObject);
  if (!*this || !query || !nearest) return {};
  CurvePoint found;
  VARIANT_BOOL isOnRight = VARIANT_FALSE;
  if (Failed(Noted(Shape()->QueryNearestPoint(extension, query.Get(), VARIANT_FALSE, nearest.Get(), &found.along,
                                              &found.distance, &isOnRight))) ||
      Failed(Noted(nearest->QueryCoords(&found.at.x, &found.at.y)))) {
    return {};
  }
  // The query asked for a length, from which the ratio follows: 50 along a curve of 200 gives
  // 0.25. A curve without length gets 0 instead of a division by zero.
  found.ratio = Length() > 0 ? found.along / Length() : 0;
  found.isOnRight = IsTrue(isOnRight);
  return found;
}

std::optional<double> Curve::TangentAngle(double ratio) const {
  const auto tangent = CreateObject<IShapeLine>(ShapeLineObject);
  double angle = 0;
  if (!tangent || !Call(Shape(), &IShapeCurve::GetTangentLine, ratio, VARIANT_TRUE, 1.0, tangent.Get()) ||
      Failed(Noted(tangent->GetDirectionAngle(&angle)))) {
    return {};
  }
  return angle;
}

std::optional<WKSPoint> Curve::ExtensionTo(const Curve& target, CurveEnd end) const {
  const auto built = target ? MakePolylineLike(*this) : nullptr;
  // Both a no from the host and a failed call end here.
  if (Ask(built, &IShapeCurveBuilder::BuildExtension, Shape(), target.Shape(), end) != true) return {};
  const Curve extended(built);
  return extended.IsEmpty() ? std::nullopt : std::optional(extended.PointAt(end));
}

std::optional<std::vector<WKSPoint>> Curve::CrossingsWith(const Curve& other) const {
  if (!other) return {};
  // A result without points gives an empty list, which differs from no answer.
  return ReadPoints(ShapeFrom(Shape(), &IShapeTopology::Intersect, other.Shape(), ShapeDimension::Points));
}

std::optional<bool> Curve::Crosses(const Curve& other) const {
  return other ? Ask(Shape(), &IShapeRelations::Crosses, other.Shape()) : std::nullopt;
}

WKSEnvelope Area::Envelope() const { return BoxIn(Fetch(shape_, &IGeometry::GetEnvelope).Get(), nullptr); }

std::optional<std::vector<WKSPoint>> Area::Ring() const {
  // The rings follow one another, each closed, so one ring closes only at the end.
  std::optional<std::vector<WKSPoint>> points = ReadPoints(shape_);
  // The size test comes first because the search needs points between the two ends. A triangle is
  // the smallest ring, with four points. Rings A B C A and A D E A share a start, so front and
  // back agree, but the search meets A early and rejects them.
  if (!points || points->size() < 4 || points->front() != points->back() ||
      std::find(points->begin() + 1, points->end() - 1, points->front()) != points->end() - 1) {
    return {};
  }
  return points;
}

Area Area::Union(const Area& other) const {
  return other ? Area(ShapeFrom(shape_, &IShapeTopology::Union, other.shape_.Get())) : Area();
}

Area Area::UnionOf(std::vector<Area> areas) {
  std::erase_if(areas, [](const Area& area) { return !area; });
  while (areas.size() > 1) {
    for (size_t i = 0; i + 1 < areas.size(); ++i) {
      // Erasing the merged neighbour moves the next pair up, so ++i lands on its first area. Five
      // areas become three, then two, then one.
      areas[i] = areas[i].Union(areas[i + 1]);
      if (!areas[i]) return {};
      areas.erase(areas.begin() + static_cast<ptrdiff_t>(i) + 1);
    }
  }
  return areas.empty() ? Area() : areas.front();
}

Curve Area::Clip(const Curve& curve) const {
  return curve ? Curve(ShapeFrom(shape_, &IShapeTopology::Intersect, curve.Shape(), ShapeDimension::Lines)) : Curve();
}

bool Area::Intersects(const Area& other) const {
  // Comparing with false matters: a failed call gives no answer, which != true would take for an
  // intersection.
  return other && Ask(shape_, &IShapeRelations::Disjoint, other.shape_.Get()) == false;
}

bool Area::Contains(const Curve& curve) const {
  return curve && Ask(shape_, &IShapeRelations::Contains, curve.Shape()) == true;
}

// For (0,0), (4,0), (4,3), (0,0) the third point adds 12 in size to the doubled sum and the
// closing point adds 0, which gives 6. The direction of the ring does not matter, and fewer than
// three points give 0.
double EnclosedArea(std::span<const WKSPoint> ring) {
  RingArea area;
  area.Add(ring);
  return area.Enclosed();
}

}  // namespace tevrin
