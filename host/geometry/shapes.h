// The geometry objects of the stand-in host, as the rest of the host makes them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "component/com_ptr.h"
#include "interfaces/geometry.h"

namespace tevrin::host {

ComPtr<IShapePoint> NewPoint(WKSPoint at, ISpatialReference* reference);
ComPtr<IGeometry> NewMultipoint(std::vector<WKSPoint> points, ISpatialReference* reference);
ComPtr<IShapeCurve> NewPolyline(std::vector<WKSPoint> points, ISpatialReference* reference);
ComPtr<IExtentRect> NewExtent(const WKSEnvelope& box, ISpatialReference* reference);

// The body of a get operation for an object just made. The new object's own reference goes to the caller, where
// CopyTo would add one and then drop the first.
template <class T, class I>
HRESULT HandOverNew(ComPtr<T> object, I** out) {
  if (!out) return E_POINTER;
  *out = object.Detach();
  return S_OK;
}

// What one of the host's own points or polylines holds, read from the object itself: the points as GetCount and
// QueryPoints, or QueryCoords, give them, and the reference that GetSpatialReference gives. The host reads its own
// shapes so; a shape of any other kind gives nullopt and is asked through its interfaces.
struct HeldShape {
  std::span<const WKSPoint> points;
  ISpatialReference* reference = nullptr;
};
std::optional<HeldShape> HeldPoint(IGeometry* shape);
std::optional<HeldShape> HeldLine(IGeometry* shape);
std::optional<HeldShape> HeldLine(IShapeVertexList* shape);

// Enters the geometry classes into the class table.
void RegisterGeometryClasses();

}  // namespace tevrin::host
