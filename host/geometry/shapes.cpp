#include "host/geometry/shapes.h"

#include <span>

#include "component/creation.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {
namespace {

// What every geometry has: a spatial reference, and the points that define it.
template <class... Interfaces>
class Shape : public Object<Interfaces...> {
 public:
  HRESULT GetSpatialReference(ISpatialReference** reference) override { return reference_.CopyTo(reference); }

  HRESULT SetSpatialReference(ISpatialReference* reference) override {
    reference_ = reference;
    return S_OK;
  }

  HRESULT IsEmpty(VARIANT_BOOL* isEmpty) override {
    return HandOut(ToVariantBool(Points().empty() || Points().front().IsEmpty()), isEmpty);
  }

  HRESULT GetEnvelope(IExtentRect** envelope) override {
    return NewExtent(WKSEnvelope::Of(Points()), reference_.Get()).CopyTo(envelope);
  }

  HRESULT Project(ISpatialReference* reference) override {
    if (!reference) return E_INVALIDARG;
    const Projection project(reference_.Get(), reference);
    for (WKSPoint& point : Points()) point = project(point);
    if (std::ranges::any_of(Points(), &WKSPoint::IsEmpty)) this->SetEmpty();
    return SetSpatialReference(reference);
  }

 protected:
  explicit Shape(ISpatialReference* reference) : reference_(reference) {}

  virtual std::span<WKSPoint> Points() = 0;

  ComPtr<ISpatialReference> reference_;
};

class Point final : public Shape<IShapePoint> {
 public:
  explicit Point(WKSPoint at = WKSPoint::Empty(), ISpatialReference* reference = nullptr) : Shape(reference), at_(at) {}

  HRESULT SetEmpty() override {
    at_.SetEmpty();
    return S_OK;
  }

  HRESULT QueryCoords(double* x, double* y) override {
    RETURN_IF_FAILED(HandOut(at_.x, x));
    return HandOut(at_.y, y);
  }

  HRESULT PutCoords(double x, double y) override {
    at_ = {x, y};
    return S_OK;
  }

 private:
  std::span<WKSPoint> Points() override { return {&at_, 1}; }

  WKSPoint at_;
};

class Extent final : public Shape<IExtentRect, IExtentSource> {
 public:
  explicit Extent(const WKSEnvelope& box = {}, ISpatialReference* reference = nullptr) : Shape(reference) { Set(box); }

  HRESULT SetEmpty() override { return Set({}); }

  HRESULT Validate() override { return corners_[0].IsFinite() && corners_[1].IsFinite() ? S_OK : E_FAIL; }

  HRESULT UnionWith(IExtentRect* other) override {
    if (!other) return E_INVALIDARG;
    Corners theirs;
    RETURN_IF_FAILED(other->QueryCorners(&theirs[0], &theirs[1]));
    WKSEnvelope box = WKSEnvelope::Of(corners_);
    box.Unite(WKSEnvelope::Of(theirs));
    return Set(box);
  }

  HRESULT SetCorners(WKSPoint lowerLeft, WKSPoint upperRight) override {
    return Set(WKSEnvelope::Of(Corners{lowerLeft, upperRight}));
  }

  HRESULT QueryCorners(WKSPoint* lowerLeft, WKSPoint* upperRight) override {
    RETURN_IF_FAILED(HandOut(corners_[0], lowerLeft));
    return HandOut(corners_[1], upperRight);
  }

  HRESULT Clone(IExtentSource** copy) override {
    return MakeObject<Extent>(WKSEnvelope::Of(corners_), reference_.Get()).CopyTo(copy);
  }

  HRESULT IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) override {
    const auto extent = Query<IExtentRect>(other);
    Corners theirs;
    return HandOut(ToVariantBool(extent && Succeeded(extent->QueryCorners(&theirs[0], &theirs[1])) &&
                                 WKSEnvelope::Of(theirs) == WKSEnvelope::Of(corners_)),
                   isEqual);
  }

 private:
  using Corners = std::array<WKSPoint, 2>;

  std::span<WKSPoint> Points() override { return corners_; }

  HRESULT Set(const WKSEnvelope& box) {
    corners_ =
        box.IsEmpty() ? Corners{WKSPoint::Empty(), WKSPoint::Empty()} : Corners{box.LowerLeft(), box.UpperRight()};
    return S_OK;
  }

  Corners corners_;
};

class Polyline final : public Shape<IShapeCurve, IShapeVertexList> {
 public:
  explicit Polyline(std::vector<WKSPoint> points = {}, ISpatialReference* reference = nullptr)
      : Shape(reference), points_(std::move(points)) {}

  HRESULT SetEmpty() override {
    points_.clear();
    return S_OK;
  }

  HRESULT GetLength(double* length) override {
    double sum = 0;
    for (size_t i = 1; i < points_.size(); ++i) sum += points_[i].Distance(points_[i - 1]);
    return HandOut(sum, length);
  }

  HRESULT GetCount(int32_t* count) override { return HandOut(static_cast<int32_t>(points_.size()), count); }

  HRESULT AddPoint(IShapePoint* point, const VARIANT& before, const VARIANT& after) override {
    if (!point) return E_INVALIDARG;
    int64_t place = std::ssize(points_);
    if (before.vt == VT_I4) place = before.lVal;
    if (after.vt == VT_I4) place = int64_t{after.lVal} + 1;
    if (place < 0 || place > std::ssize(points_)) return E_INVALIDARG;
    WKSPoint at;
    RETURN_IF_FAILED(point->QueryCoords(&at.x, &at.y));
    points_.insert(points_.begin() + place, at);
    return S_OK;
  }

  HRESULT ResetPoints(int32_t count, const WKSPoint* points) override {
    if (count < 0) return E_INVALIDARG;
    points_.assign(points, points + count);
    return S_OK;
  }

  HRESULT QueryPoints(int32_t first, int32_t count, WKSPoint* points) override {
    if (first < 0 || count < 0 || int64_t{first} + count > std::ssize(points_)) return E_INVALIDARG;
    std::copy_n(points_.begin() + first, count, points);
    return S_OK;
  }

 private:
  std::span<WKSPoint> Points() override { return points_; }

  std::vector<WKSPoint> points_;
};

}  // namespace

ComPtr<IShapePoint> NewPoint(WKSPoint at, ISpatialReference* reference) { return MakeObject<Point>(at, reference); }

ComPtr<IShapeCurve> NewPolyline(std::vector<WKSPoint> points, ISpatialReference* reference) {
  return MakeObject<Polyline>(std::move(points), reference);
}

ComPtr<IExtentRect> NewExtent(const WKSEnvelope& box, ISpatialReference* reference) {
  return MakeObject<Extent>(box, reference);
}

void RegisterGeometryClasses() {
  RegisterClass<Point>(ShapePointObject);
  RegisterClass<Polyline>(ShapePolylineObject);
  RegisterClass<Extent>(ExtentRectObject);
}

}  // namespace tevrin::host
