// Between the host's geometry objects and plain coordinates. A step that fails gives null, or something empty.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "component/com_ptr.h"
#include "interfaces/features.h"
#include "tevrinlib/feature_list.h"

namespace tevrin {

ComPtr<IShapePoint> MakePoint(WKSPoint at, ISpatialReference* reference);
// The line's vertex list, where asked for, is the one that filled it, so that a caller need not query for it again.
ComPtr<IShapeCurve> MakePolyline(std::span<const WKSPoint> points, ISpatialReference* reference,
                                 ComPtr<IShapeVertexList>* vertexList = nullptr);
ComPtr<IExtentRect> MakeExtent(const WKSEnvelope& box, ISpatialReference* reference);

// These read a geometry after projecting it, in place, into the reference. A null reference leaves it where it is.
// Every port of every link is read with the first, so it is compiled where it is called.
[[gnu::always_inline]] inline WKSPoint CoordinatesIn(IShapePoint* point, ISpatialReference* reference) {
  WKSPoint at;
  const bool inside = point && (!reference || Succeeded(Noted(point->Project(reference))));
  return inside && Succeeded(Noted(point->QueryCoords(&at.x, &at.y))) ? at : WKSPoint::Empty();
}
std::vector<WKSPoint> PointsIn(IGeometry* line, ISpatialReference* reference);
// Every node's symbol box is read with this, so it is compiled where it is asked.
[[gnu::always_inline]] inline WKSEnvelope BoxIn(IExtentRect* extent, ISpatialReference* reference) {
  WKSEnvelope box;
  std::array<WKSPoint, 2> corners;
  if (extent && (!reference || Succeeded(Noted(extent->Project(reference)))) &&
      Succeeded(Noted(extent->QueryCorners(&corners[0], &corners[1])))) {
    box.Include(corners[0]);
    box.Include(corners[1]);
  }
  return box;
}

// The position of an element that answers INodeShape. Every node is placed with it, so it is compiled where it is
// asked.
[[gnu::always_inline]] inline WKSPoint PositionOf(IUnknown* element, ISpatialReference* reference) {
  return CoordinatesIn(Fetch(Query<INodeShape>(element), &INodeShape::GetShape).Get(), reference);
}
// All points of a link, its ends included.
std::vector<WKSPoint> PointsOf(ITevrinInMemoryFeature* link, ISpatialReference* reference);
// The box around a feature's shape. Where the shape is a point, that point is read as the box.
WKSEnvelope EnvelopeOf(ITevrinInMemoryFeature* feature, ISpatialReference* reference);
// The same for a link, whose shape is never a point, so it is not asked whether it is one.
WKSEnvelope EnvelopeOf(ITevrinInMemoryFeatureLink* link, ISpatialReference* reference);
// The box around the shapes of all the features of a list, each read as above.
WKSEnvelope EnvelopeOfAll(const NodeFeatures& nodes, ISpatialReference* reference);
WKSEnvelope EnvelopeOfAll(const LinkFeatures& links, ISpatialReference* reference);
WKSEnvelope EnvelopeOfAll(const OtherFeatures& features, ISpatialReference* reference);

}  // namespace tevrin
