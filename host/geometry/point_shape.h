// The point of the stand-in host. Every node's shape is one, so it is made where it is asked for.
#pragma once

#include <optional>
#include <typeinfo>

#include "host/geometry/shape_base.h"

namespace tevrin::host {

class Point final : public Shape<IShapePoint> {
 public:
  explicit Point(WKSPoint at = WKSPoint::Empty(), ISpatialReference* reference = nullptr) : Shape(reference), at_(at) {}

  // A point as the constructor makes it, handed out again where one was dropped. Compiled where it is called, since
  // every node's shape is made so.
  [[gnu::always_inline]] static ComPtr<Point> Make(WKSPoint at = WKSPoint::Empty(),
                                                   ISpatialReference* reference = nullptr) {
    Point* const point = SpareObjects<Point>::Take();
    if (!point) return MakeFresh<Point>(at, reference);
    point->Revive();
    point->at_ = at;
    point->reference_ = reference;
    return ComPtr<Point>::Adopt(point);
  }

  // A point as Make makes it, where a dropped one waits and the reference is null or one of the host's own; null
  // otherwise. Nothing is called, so that the operations that hand out a node's shape need no registers of their own
  // kept, and fall back on Make.
  [[gnu::always_inline]] static Point* FromSpare(WKSPoint at, ISpatialReference* reference) {
    SpatialReference* const own = OwnReference(reference);
    if (reference && !own) return nullptr;
    Point* const point = SpareObjects<Point>::Take();
    if (!point) return nullptr;
    point->Revive();
    point->at_ = at;
    point->HoldAnew(reference, own);
    return point;
  }

  // Nullopt for a shape of another class. The records of the types are compared, which needs no call; a point that is
  // not recognised so is read through its interfaces.
  static std::optional<HeldShape> Held(IGeometry* shape) {
    if (!shape || &typeid(*shape) != &typeid(Point)) return std::nullopt;
    const auto* point = static_cast<const Point*>(shape);
    return HeldShape{{&point->at_, 1}, point->reference_.Get()};
  }

  // Every point made by the library is asked for its interface, with the look-up compiled in.
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    return Answer(iid, out, [this](const GUID& asked) { return Point::FindInterface(asked); });
  }

  HRESULT SetEmpty() override {
    at_.SetEmpty();
    return S_OK;
  }

  // As every shape answers, from its one point.
  HRESULT IsEmpty(VARIANT_BOOL* isEmpty) override { return HandOut(ToVariantBool(at_.IsEmpty()), isEmpty); }

  HRESULT QueryCoords(double* x, double* y) override {
    RETURN_IF_FAILED(HandOut(at_.x, x));
    return HandOut(at_.y, y);
  }

  HRESULT PutCoords(double x, double y) override {
    at_ = {x, y};
    return S_OK;
  }

  // As every shape projects, without the calls that a shape of many points needs: a point that is lost is the empty
  // point already.
  HRESULT Project(ISpatialReference* reference) override {
    // Into the reference that the point has already, the common case, only the reach is checked.
    if (const ReferenceSettings* own = reference == reference_.Get() ? KnownSettingsOf(reference) : nullptr) {
      at_ = WithinReference(*own)(at_);
      return S_OK;
    }
    return ProjectElsewhere(reference);
  }

 private:
  std::span<WKSPoint> Points() override { return {&at_, 1}; }

  [[gnu::noinline]] HRESULT ProjectElsewhere(ISpatialReference* reference) {
    if (!reference) return E_INVALIDARG;
    at_ = Projection(reference_.Get(), reference)(at_);
    if (reference != reference_.Get()) reference_ = reference;
    return S_OK;
  }

  void Drop() override {
    LetGo(reference_);
    if (!SpareObjects<Point>::Keep(this)) delete this;
  }

  WKSPoint at_;
};

}  // namespace tevrin::host
