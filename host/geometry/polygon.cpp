// The areas of the stand-in host. They come only from buffers and unions; their paths are their rings.
#include "host/geometry/line_operations.h"
#include "host/geometry/polyline.h"

namespace tevrin::host {
namespace {

class Polygon final : public Figure<IGeometry> {
 public:
  Polygon(const Paths& rings, GeosGeometry geometry, ISpatialReference* reference) : Figure({}, reference) {
    SetParts(rings);
    geos_.emplace(std::move(geometry));
  }

  // What GEOS builds is valid already.
  HRESULT Simplify() override { return S_OK; }

  HRESULT Intersect(IGeometry* other, ShapeDimension dimension, IGeometry** common) override {
    if (dimension != ShapeDimension::Lines) return E_NOTIMPL;
    const MeasuredLine* line = MeasuredCurve(other);
    if (!line || !Measured()) return E_INVALIDARG;
    return Polyline::FromFlat(StretchesInside(*line, *Measured()), reference_.Get()).CopyTo(common);
  }

  HRESULT Union(IGeometry* other, IGeometry** both) override {
    const auto area = Query<IFigure>(other);
    if (!area || Query<IShapeCurve>(other)) return E_INVALIDARG;
    return HandOutArea(Geos().Union(area->Geos()), reference_.Get(), both);
  }

  HRESULT Subtract(IGeometry* /*other*/, IGeometry** /*rest*/) override { return E_NOTIMPL; }
  HRESULT ClipToExtent(IExtentRect* /*extent*/, IGeometry** /*inside*/) override { return E_NOTIMPL; }

 private:
  GeosGeometry ToGeos() const override { return GeosGeometry::Bounded(Parts()); }
};

}  // namespace

HRESULT HandOutArea(Path ring, ISpatialReference* reference, IGeometry** area) {
  GeosGeometry inside = GeosGeometry::Inside(ring);
  return inside ? MakeObject<Polygon>(Paths{std::move(ring)}, std::move(inside), reference).CopyTo(area) : E_FAIL;
}

HRESULT HandOutArea(GeosGeometry geometry, ISpatialReference* reference, IGeometry** area) {
  const std::optional<Paths> rings = geometry.Rings();
  return rings ? MakeObject<Polygon>(*rings, std::move(geometry), reference).CopyTo(area) : E_FAIL;
}

}  // namespace tevrin::host
