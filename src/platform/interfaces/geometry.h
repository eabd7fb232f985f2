// The host's geometry objects: points, extents, polylines and the areas around them. With y up, "right" is the right
// hand of someone who walks along a line. A place on a line is a length from its start or, with asRatio, that length as
// a fraction of the whole. The algorithms use most of this through the value types of tevrinlib/curve.h.
#pragma once

#include "brimlet/point.h"
#include "component/variant.h"
#include "interfaces/spatial_reference.h"

namespace tevrin {

inline constexpr GUID ShapePointObject = GuidFromName("ShapePointObject");
inline constexpr GUID ShapePolylineObject = GuidFromName("ShapePolylineObject");
inline constexpr GUID ShapeLineObject = GuidFromName("ShapeLineObject");
inline constexpr GUID RingShapeObject = GuidFromName("RingShapeObject");
inline constexpr GUID ExtentRectObject = GuidFromName("ExtentRectObject");
inline constexpr GUID ControlPointTransformObject = GuidFromName("ControlPointTransformObject");

struct IExtentRect;

struct IGeometry : Interface<"IGeometry"> {
  virtual HRESULT GetSpatialReference(ISpatialReference** reference) = 0;
  // Names the reference that the coordinates are in; Project converts them.
  virtual HRESULT SetSpatialReference(ISpatialReference* reference) = 0;
  virtual HRESULT IsEmpty(VARIANT_BOOL* isEmpty) = 0;
  virtual HRESULT SetEmpty() = 0;
  virtual HRESULT GetEnvelope(IExtentRect** envelope) = 0;
  // A geometry that the reference cannot hold becomes empty. One without a reference just takes the new one.
  virtual HRESULT Project(ISpatialReference* reference) = 0;
};

struct IExtentRect : Interface<"IExtentRect", IGeometry> {
  virtual HRESULT Validate() = 0;
  virtual HRESULT UnionWith(IExtentRect* other) = 0;
  virtual HRESULT SetCorners(WKSPoint lowerLeft, WKSPoint upperRight) = 0;
  // An empty extent gives two empty points.
  virtual HRESULT QueryCorners(WKSPoint* lowerLeft, WKSPoint* upperRight) = 0;
};

struct IShapePoint : Interface<"IShapePoint", IGeometry> {
  virtual HRESULT QueryCoords(double* x, double* y) = 0;
  virtual HRESULT PutCoords(double x, double y) = 0;
};

// One straight segment.
struct IShapeLine : Interface<"IShapeLine", IGeometry> {
  virtual HRESULT PutEnds(WKSPoint from, WKSPoint to) = 0;
  // Radians from -pi to pi, counter-clockwise from the x axis.
  virtual HRESULT GetDirectionAngle(double* angle) = 0;
};

// Which end tangents count as part of a curve. Places on them lie below 0 and beyond the curve's length.
enum class CurveExtension : int32_t { None = 0, StartTangent = 1, EndTangent = 4, BothTangents = 5 };

// A curve may have several parts. The gaps between them have no length.
struct IShapeCurve : Interface<"IShapeCurve", IGeometry> {
  virtual HRESULT GetLength(double* length) = 0;
  virtual HRESULT GetIsClosed(VARIANT_BOOL* isClosed) = 0;
  virtual HRESULT ReverseOrientation() = 0;
  // Runs backwards when from > to, and is two equal points when they are equal. Places off the curve count as its ends.
  virtual HRESULT GetSubcurve(double from, double to, VARIANT_BOOL asRatio, IShapeCurve** subcurve) = 0;
  // Moves `nearest` to the point of the curve nearest to the query; of equally near ones, the first. For a query that
  // lies on the curve but for rounding, the distance is exactly 0 and isOnRight false.
  virtual HRESULT QueryNearestPoint(CurveExtension extension, IShapePoint* query, VARIANT_BOOL asRatio,
                                    IShapePoint* nearest, double* along, double* distance, VARIANT_BOOL* isOnRight) = 0;
  // Makes `tangent` a segment of the given length that starts at the place. At a vertex it follows the arriving
  // segment.
  virtual HRESULT GetTangentLine(double along, VARIANT_BOOL asRatio, double length, IShapeLine* tangent) = 0;
};

// Also answers IShapeVertexList, IShapeCollection, IShapeCurveBuilder, IShapeTopology, IShapeRelations and
// IExtentSource.
struct IShapePolyline : Interface<"IShapePolyline", IShapeCurve> {
  // Drops the vertices within maxOffset of what remains. An offset of 0 or less changes nothing.
  virtual HRESULT Generalize(double maxOffset) = 0;
};

// The points of a shape. Those of a line include its two ends, and its parts follow one another.
struct IShapeVertexList : Interface<"IShapeVertexList"> {
  virtual HRESULT GetCount(int32_t* count) = 0;
  // Appends when both places are Variant::Missing().
  virtual HRESULT AddPoint(IShapePoint* point, const VARIANT& before, const VARIANT& after) = 0;
  // Replaces every point.
  virtual HRESULT ResetPoints(int32_t count, const WKSPoint* points) = 0;
  virtual HRESULT QueryPoints(int32_t first, int32_t count, WKSPoint* points) = 0;
};

struct IShapeCollection : Interface<"IShapeCollection"> {
  virtual HRESULT GetPartCount(int32_t* count) = 0;
  // A copy of the part, as a shape of its own.
  virtual HRESULT GetPart(int32_t index, IGeometry** part) = 0;
};

enum class CurveEnd : int32_t { End = 8, Start = 16 };

// Both operations replace the polyline that they are called on.
struct IShapeCurveBuilder : Interface<"IShapeCurveBuilder"> {
  // The source moved sideways, to the right for a positive distance. Corners are mitred, or bevelled where the mitre
  // would reach farther than twice the distance, and the loops of tight bends are cut out.
  virtual HRESULT BuildOffset(IShapeCurve* source, double distance) = 0;
  // The source with one end drawn out along its tangent until it meets the target. Not done when it never does.
  virtual HRESULT BuildExtension(IShapeCurve* source, IShapeCurve* target, CurveEnd end, VARIANT_BOOL* done) = 0;
};

enum class ShapeDimension : int32_t { Points = 1, Lines = 2 };

// Answered by polylines and areas. An operation that is not described for a shape gives E_NOTIMPL. Stretches of a line
// come in the line's own order and direction, with touching ones joined and single points dropped.
struct IShapeTopology : Interface<"IShapeTopology"> {
  // A line keeps its direction and loses repeated points and spikes. The loops in which a part crosses itself are cut
  // out of it, and follow as closed parts. An area is made valid.
  virtual HRESULT Simplify() = 0;
  // The area within the distance of the shape.
  virtual HRESULT Buffer(double distance, IGeometry** area) = 0;
  // Points: where two lines cross or touch, as an IShapeVertexList. Lines: the stretches of a line inside this area.
  virtual HRESULT Intersect(IGeometry* other, ShapeDimension dimension, IGeometry** common) = 0;
  // Of two areas.
  virtual HRESULT Union(IGeometry* other, IGeometry** both) = 0;
  // The stretches of this line along which the other line does not run.
  virtual HRESULT Subtract(IGeometry* other, IGeometry** rest) = 0;
  // The stretches of this line inside the extent.
  virtual HRESULT ClipToExtent(IExtentRect* extent, IGeometry** inside) = 0;
};

struct IShapeRelations : Interface<"IShapeRelations"> {
  // Two lines cross when their interiors meet, and in single points only.
  virtual HRESULT Crosses(IGeometry* other, VARIANT_BOOL* crosses) = 0;
  virtual HRESULT Disjoint(IGeometry* other, VARIANT_BOOL* disjoint) = 0;
  virtual HRESULT Contains(IGeometry* other, VARIANT_BOOL* contains) = 0;
};

// Answered by a ring, whose points are put through IShapeVertexList.
struct IShapeArea : Interface<"IShapeArea"> {
  // What the ring encloses clockwise less what it encloses counter-clockwise.
  virtual HRESULT GetArea(double* area) = 0;
};

enum class TransformDirection : int32_t { Forward = 0 };

// An affine map of the plane.
struct IControlPointTransform : Interface<"IControlPointTransform"> {
  // The map that takes each from-point nearest to its to-point, by least squares. Fails when the from-points lie on
  // one line.
  virtual HRESULT DefineFromControlPoints(int32_t count, const WKSPoint* from, const WKSPoint* to) = 0;
  virtual HRESULT TransformPoint(TransformDirection direction, int32_t count, const WKSPoint* points,
                                 WKSPoint* results) = 0;
};

}  // namespace tevrin
