/*
 * Makes the geometry objects that the rest of the host works with and enters their classes into
 * the class table. The factory functions give points, multipoints, polylines and extents back
 * behind their interfaces, and the Held functions look into points and polylines in place. Line is
 * private to this code, so others get one through its class table entry.
 */
#include "host/geometry/shapes.h"

#include <array>

#include "component/creation.h"
#include "host/geometry/extent_shape.h"
#include "host/geometry/point_shape.h"
#include "host/geometry/polyline.h"
#include "host/geometry/shape_base.h"

namespace tevrin::host {
namespace {

class Line final : public Shape<IShapeLine> {
 public:
  Line() : Shape(nullptr) {}

  // Project comes here when either end is lost, so both ends go together.
  HRESULT SetEmpty() override { return PutEnds(WKSPoint::Empty(), WKSPoint::Empty()); }

  HRESULT PutEnds(WKSPoint from, WKSPoint to) override {
    ends_ = {from, to};
    return S_OK;
  }

  // In radians from the x axis, counterclockwise: ends (1, 1) and (1, 3) give atan2(2, 0), about
  // 1.57.
  HRESULT GetDirectionAngle(double* angle) override {
    const WKSPoint direction = ends_[1] - ends_[0];
    return direction.IsEmpty() ? E_FAIL : HandOut(std::atan2(direction.y, direction.x), angle);
  }

 private:
  std::span<WKSPoint> Points() override { return ends_; }

  // There are two entries even in an empty line, so IsEmpty goes by the value of the first end,
  // not by the size of the span.
  std::array<WKSPoint, 2> ends_ = {WKSPoint::Empty(), WKSPoint::Empty()};
};

}  // namespace

ComPtr<IShapePoint> NewPoint(WKSPoint at, ISpatialReference* reference) { return Point::Make(at, reference); }

ComPtr<IGeometry> NewMultipoint(std::vector<WKSPoint> points, ISpatialReference* reference) {
  return MakeObject<VertexShape<IGeometry>>(std::move(points), reference);
}

ComPtr<IShapeCurve> NewPolyline(std::vector<WKSPoint> points, ISpatialReference* reference) {
  return Polyline::Make(std::move(points), reference);
}

ComPtr<IExtentRect> NewExtent(const WKSEnvelope& box, ISpatialReference* reference) {
  return Extent::Make(box, reference);
}

// The result owns nothing: its span and raw reference hold only while the caller keeps the shape
// alive and unchanged.
std::optional<HeldShape> HeldPoint(IGeometry* shape) { return Point::Held(shape); }
std::optional<HeldShape> HeldLine(IGeometry* shape) { return Polyline::Held(shape); }
std::optional<HeldShape> HeldLine(IShapeVertexList* shape) { return Polyline::Held(shape); }

namespace {

// A new object handed on as its identity, with the reference that it was made with.
template <class T>
ComPtr<IUnknown> AsIdentity(ComPtr<T> object) {
  // Adopt takes over the one reference that Detach gives up, so the count stays as it was.
  return ComPtr<IUnknown>::Adopt(object ? object.Detach()->Identity() : nullptr);
}

template <class T>
[[gnu::noinline]] ComPtr<IUnknown> MadeIdentity() {
  return AsIdentity(T::Make());
}

// The library makes points and lines by the ten thousand. A spare one is handed on without a call, any other is made.
ComPtr<IUnknown> NewPointIdentity() {
  Point* const spare = Point::FromSpare(WKSPoint::Empty(), nullptr);
  return spare ? ComPtr<IUnknown>::Adopt(spare->Identity()) : MadeIdentity<Point>();
}

ComPtr<IUnknown> NewPolylineIdentity() {
  Polyline* const spare = Polyline::FromSpare();
  return spare ? ComPtr<IUnknown>::Adopt(spare->Identity()) : MadeIdentity<Polyline>();
}

}  // namespace

void RegisterGeometryClasses() {
  RegisterClass(ShapePointObject, NewPointIdentity);
  RegisterClass(ShapePolylineObject, NewPolylineIdentity);
  RegisterClass<Line>(ShapeLineObject);
  RegisterClass(ExtentRectObject, [] { return AsIdentity(Extent::Make()); });
}

}  // namespace tevrin::host
