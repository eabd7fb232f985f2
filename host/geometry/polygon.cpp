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
  // Inside a closed ring that does not cross itself. Many areas are only clipped by, which the host does along the ring
  // itself, so the engine is handed the ring when it is first asked for something.
  Polygon(Path ring, ISpatialReference* reference) : Figure(std::move(ring), reference), isOneRing_(true) {}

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
  GeosGeometry ToGeos() const override {
    return isOneRing_ ? GeosGeometry::Inside(points_) : GeosGeometry::Bounded(Parts());
  }

  bool isOneRing_ = false;
};

}  // namespace

HRESULT HandOutArea(Path ring, ISpatialReference* reference, IGeometry** area) {
  return MakeObject<Polygon>(std::move(ring), reference).CopyTo(area);
}

HRESULT HandOutArea(GeosGeometry geometry, ISpatialReference* reference, IGeometry** area) {
  const std::optional<Paths> rings = geometry.Rings();
  return rings ? MakeObject<Polygon>(*rings, std::move(geometry), reference).CopyTo(area) : E_FAIL;
}

}  // namespace tevrin::host
