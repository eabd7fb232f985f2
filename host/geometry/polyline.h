// The polyline of the stand-in host. It holds any coordinates, but its operations fail on those that are not finite.
#pragma once

#include <typeinfo>

#include "host/geometry/extent_shape.h"
#include "host/geometry/figure.h"

namespace tevrin::host {

class Polyline final : public Figure<IShapePolyline, IShapeCollection, IShapeCurveBuilder, IExtentSource> {
 public:
  explicit Polyline(Path points = {}, ISpatialReference* reference = nullptr) : Figure(std::move(points), reference) {}

  static ComPtr<Polyline> Of(const Paths& parts, ISpatialReference* reference);
  static ComPtr<Polyline> FromFlat(FlatParts parts, ISpatialReference* reference);
  // A polyline as the constructor makes it. A run makes and drops lines by the ten thousand, so a dropped one waits
  // on its thread, emptied, to be handed out again.
  static ComPtr<Polyline> Make(Path points = {}, ISpatialReference* reference = nullptr);
  // A line of one part from a start through the points between to an end, written into the room that the line keeps.
  // Every link's shape is made so, so this is compiled where the shape is asked for.
  [[gnu::always_inline]] static ComPtr<Polyline> Through(WKSPoint start, std::span<const WKSPoint> between,
                                                         WKSPoint end, ISpatialReference* reference) {
    // Held from the start, so that the line is given back when the heap refuses room for its points.
    ComPtr<Polyline> line;
    if (Polyline* const spare = SpareObjects<Polyline>::Take()) {
      spare->Revive();
      spare->reference_ = reference;
      line = ComPtr<Polyline>::Adopt(spare);
    } else {
      line = Make(Path(), reference);
    }
    Path& points = line->points_;
    points.reserve(between.size() + 2);
    points.push_back(start);
    points.insert(points.end(), between.begin(), between.end());
    points.push_back(end);
    return line;
  }

  // A line as Make makes it, of no points and no reference, where a dropped one waits; null otherwise.
  [[gnu::always_inline]] static Polyline* FromSpare() {
    Polyline* const line = SpareObjects<Polyline>::Take();
    if (line) line->Revive();
    return line;
  }

  // A line as Through makes it, where a dropped one waits that has room for the points and the reference is null or
  // one of the host's own; null otherwise. Nothing is called, so that the operation that hands out a link's shape needs
  // no registers of its own kept, and falls back on Through.
  [[gnu::always_inline]] static Polyline* FromSpareThrough(WKSPoint start, std::span<const WKSPoint> between,
                                                           WKSPoint end, ISpatialReference* reference) {
    SpatialReference* const own = OwnReference(reference);
    const Polyline* const next = SpareObjects<Polyline>::Next();
    const size_t count = between.size() + 2;
    if ((reference && !own) || !next || next->points_.capacity() < count) return nullptr;
    Polyline* const line = SpareObjects<Polyline>::Take();
    line->Revive();
    line->HoldAnew(reference, own);
    // A spare has no points, and room for these.
    Path& points = line->points_;
    points.push_back(start);
    for (const WKSPoint point : between) points.push_back(point);
    points.push_back(end);
    return line;
  }

  // Every line made by the library is asked for its interfaces, with the look-up compiled in.
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    return Answer(iid, out, [this](const GUID& asked) { return Polyline::FindInterface(asked); });
  }

  // Nullopt for a shape of another class.
  template <class Base>
  static std::optional<HeldShape> Held(Base* shape) {
    if (!shape || typeid(*shape) != typeid(Polyline)) return std::nullopt;
    const auto* line = static_cast<const Polyline*>(shape);
    return HeldShape{line->points_, line->reference_.Get()};
  }

  // As every shape answers, with the extent made here, since every link's envelope is asked for: a spare extent is
  // handed out without a call.
  HRESULT GetEnvelope(IExtentRect** envelope) override {
    Extent* const extent = envelope ? Extent::FromSpare(reference_.Get()) : nullptr;
    if (!extent) return HandOutMadeEnvelope(envelope);
    extent->Set(BoxAround(points_));
    *envelope = extent;
    return S_OK;
  }

  HRESULT GetLength(double* length) override;
  HRESULT GetIsClosed(VARIANT_BOOL* isClosed) override;
  HRESULT ReverseOrientation() override;
  HRESULT GetSubcurve(double from, double to, VARIANT_BOOL asRatio, IShapeCurve** subcurve) override;
  HRESULT QueryNearestPoint(CurveExtension extension, IShapePoint* query, VARIANT_BOOL asRatio, IShapePoint* nearest,
                            double* along, double* distance, VARIANT_BOOL* isOnRight) override;
  HRESULT GetTangentLine(double along, VARIANT_BOOL asRatio, double length, IShapeLine* tangent) override;
  HRESULT Generalize(double maxOffset) override;

  HRESULT GetPartCount(int32_t* count) override;
  HRESULT GetPart(int32_t index, IGeometry** part) override;

  HRESULT BuildOffset(IShapeCurve* source, double distance) override;
  HRESULT BuildExtension(IShapeCurve* source, IShapeCurve* target, CurveEnd end, VARIANT_BOOL* done) override;

  // The engine makes a line of every part of two points or more, and fails on a part of one point.
  bool HasGeos() override;

  HRESULT Buffer(double distance, IGeometry** area) override;
  HRESULT Simplify() override;
  HRESULT Intersect(IGeometry* other, ShapeDimension dimension, IGeometry** common) override;
  HRESULT Union(IGeometry* /*other*/, IGeometry** /*both*/) override { return E_NOTIMPL; }
  HRESULT Subtract(IGeometry* other, IGeometry** rest) override;
  HRESULT ClipToExtent(IExtentRect* extent, IGeometry** inside) override;

  HRESULT Clone(IExtentSource** copy) override;
  HRESULT IsEqual(IExtentSource* other, VARIANT_BOOL* isEqual) override;

 private:
  [[gnu::noinline]] HRESULT HandOutMadeEnvelope(IExtentRect** envelope) {
    return HandOverNew(Extent::Around(points_, reference_.Get()), envelope);
  }

  GeosGeometry ToGeos() const override { return GeosGeometry::Lines(Parts()); }
  void Drop() override;
};

}  // namespace tevrin::host
