// The host's geometry objects: points, polylines and extents.
#pragma once

#include "brimlet/point.h"
#include "component/variant.h"
#include "interfaces/spatial_reference.h"

namespace tevrin {

inline constexpr GUID ShapePointObject = GuidFromName("ShapePointObject");
inline constexpr GUID ShapePolylineObject = GuidFromName("ShapePolylineObject");
inline constexpr GUID ExtentRectObject = GuidFromName("ExtentRectObject");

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

struct IShapeCurve : Interface<"IShapeCurve", IGeometry> {
  virtual HRESULT GetLength(double* length) = 0;
};

// The points of a line, its two ends included.
struct IShapeVertexList : Interface<"IShapeVertexList"> {
  virtual HRESULT GetCount(int32_t* count) = 0;
  // Appends when both places are Variant::Missing().
  virtual HRESULT AddPoint(IShapePoint* point, const VARIANT& before, const VARIANT& after) = 0;
  // Replaces every point.
  virtual HRESULT ResetPoints(int32_t count, const WKSPoint* points) = 0;
  virtual HRESULT QueryPoints(int32_t first, int32_t count, WKSPoint* points) = 0;
};

}  // namespace tevrin
