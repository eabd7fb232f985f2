// What polylines and areas share: they are made of paths, and take part in topological operations. Each keeps its
// measured and its GEOS form from first use until its points change.
#pragma once

#include "host/geometry/geos.h"
#include "host/geometry/shape_base.h"

namespace tevrin::host {

// Lets the host reach the two forms of one of its own shapes.
struct IFigure : Interface<"IFigure"> {
  // Null, and missing, when the coordinates are not finite or too large to calculate with.
  virtual const MeasuredLine* Measured() = 0;
  virtual const GeosGeometry& Geos() = 0;
  // Whether Geos() gives a form, told without making it where that is quicker.
  virtual bool HasGeos() = 0;
};

// Makes the area that GEOS has worked out; E_FAIL when it could not.
HRESULT HandOutArea(GeosGeometry geometry, ISpatialReference* reference, IGeometry** area);
// Makes the area inside a closed ring that does not cross itself, as GEOS would have worked it out.
HRESULT HandOutArea(Path ring, ISpatialReference* reference, IGeometry** area);

// The measured form of a polyline, which lives as long as that stays unchanged. Null for any other shape.
const MeasuredLine* MeasuredCurve(IGeometry* shape);

template <class... Interfaces>
class Figure : public VertexShape<Interfaces..., IShapeTopology, IShapeRelations, IFigure> {
 public:
  using VertexShape<Interfaces..., IShapeTopology, IShapeRelations, IFigure>::VertexShape;

  const MeasuredLine* Measured() override {
    if (!isMeasured_ && IsWorkable()) {
      measured_.Measure(this->points_, this->LaterParts());
      isMeasured_ = true;
    }
    return isMeasured_ ? &measured_ : nullptr;
  }

  const GeosGeometry& Geos() override {
    if (!geos_ && IsWorkable()) geos_.emplace(ToGeos());
    static const GeosGeometry kMissing;
    return geos_ ? *geos_ : kMissing;
  }

  bool HasGeos() override { return static_cast<bool>(Geos()); }

  HRESULT Buffer(double distance, IGeometry** area) override {
    return HandOutArea(Geos().Buffer(distance), this->reference_.Get(), area);
  }

  HRESULT Crosses(IGeometry* other, VARIANT_BOOL* crosses) override {
    return Relate(&GeosGeometry::Crosses, other, crosses);
  }

  HRESULT Disjoint(IGeometry* other, VARIANT_BOOL* disjoint) override {
    return Relate(&GeosGeometry::Disjoint, other, disjoint);
  }

  HRESULT Contains(IGeometry* other, VARIANT_BOOL* contains) override {
    return Relate(&GeosGeometry::Contains, other, contains);
  }

 protected:
  virtual GeosGeometry ToGeos() const = 0;

  // A dropped shape waits to be handed out again, and keeps the room of a short measured form for its next points.
  void ForgetDerived() override {
    if (std::exchange(isMeasured_, false)) measured_.Forget();
    geos_.reset();
  }

  // Products of three coordinates must not overflow.
  bool IsWorkable() const {
    constexpr double kLargest = 1e100;
    return std::ranges::all_of(this->points_,
                               [](WKSPoint p) { return std::abs(p.x) <= kLargest && std::abs(p.y) <= kLargest; });
  }

  std::optional<GeosGeometry> geos_;

 private:
  using Relation = std::optional<bool> (GeosGeometry::*)(const GeosGeometry&) const;

  HRESULT Relate(Relation relation, IGeometry* other, VARIANT_BOOL* answer) {
    const auto figure = Query<IFigure>(other);
    if (!figure) return E_INVALIDARG;
    const std::optional<bool> holds = (Geos().*relation)(figure->Geos());
    return holds ? HandOut(ToVariantBool(*holds), answer) : E_FAIL;
  }

  MeasuredLine measured_;
  bool isMeasured_ = false;
};

}  // namespace tevrin::host
