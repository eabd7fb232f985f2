// The geometry objects of the stand-in host, as the rest of the host makes them.
#pragma once

#include <vector>

#include "component/com_ptr.h"
#include "interfaces/geometry.h"

namespace tevrin::host {

ComPtr<IShapePoint> NewPoint(WKSPoint at, ISpatialReference* reference);
ComPtr<IGeometry> NewMultipoint(std::vector<WKSPoint> points, ISpatialReference* reference);
ComPtr<IShapeCurve> NewPolyline(std::vector<WKSPoint> points, ISpatialReference* reference);
ComPtr<IExtentRect> NewExtent(const WKSEnvelope& box, ISpatialReference* reference);

// Enters the geometry classes into the class table.
void RegisterGeometryClasses();

}  // namespace tevrin::host
