// Work at one end of a curve, written once for both ends. The curves have one part.
#pragma once

#include "overlapping/records.h"
#include "overlapping/settings.h"

namespace tevrin::corridors {

// The points of a new curve while it is put together, which are handed to the host at once; most are few.
using NewPoints = std::vector<WKSPoint, SmallBlockAllocator<WKSPoint>>;

// Vertex 0 is the end itself. The curve must have that many vertices.
WKSPoint VertexFrom(const Curve& curve, Side side, size_t index);
// The end segment, from the end into the curve.
WKSPoint InwardDirection(const Curve& curve, Side side);

// A ratio along a curve, counted from one side: below 0 beyond that end, and above 1 beyond the other.
constexpr double RatioFrom(Side side, double ratio) { return side == Side::Start ? ratio : 1 - ratio; }

constexpr CurveExtension TangentAt(Side side) {
  return side == Side::Start ? CurveExtension::StartTangent : CurveExtension::EndTangent;
}

Curve WithEndMovedTo(const Curve& curve, Side side, WKSPoint point);
Curve WithEndAdded(const Curve& curve, Side side, WKSPoint point);
// The same at both ends, made at once.
Curve WithEndsAdded(const Curve& curve, PerSide<WKSPoint> points);
// What remains when the curve is cut at a ratio and the part on that side is dropped.
Curve CutAtRatio(const Curve& curve, Side side, double ratio);
// The same at the place nearest to the point, where the curve then ends exactly.
Curve CutAtPoint(const Curve& curve, Side side, WKSPoint point);
// A curve that is shorter than the length stays as it is.
Curve TrimByLength(const Curve& curve, Side side, double length);

// Projects a point that belongs near one end on the curve and its two tangents. A long curve may come round and pass
// the point again, and so may the tangent of its other end; neither counts.
std::optional<CurvePoint> ProjectNearEnd(const Curve& curve, Side side, WKSPoint point, const Settings& settings);

// The crossing with the other curve that comes first from this side: the empty point when they do not cross, and no
// answer when the host fails.
std::optional<WKSPoint> CrossingNearEnd(const Curve& curve, Side side, const Curve& other);

// End segments at a smaller angle than this, about 5 degrees, meet too far away and too uncertainly.
constexpr double kNearlyParallel = 0.0874886636;

// Where the lines of two end segments meet, and how far into each segment: 0 at its end, 1 at its inner vertex.
struct LineMeeting {
  WKSPoint at;
  double intoFirst = 0;
  double intoSecond = 0;
};

// The two must not be parallel.
LineMeeting MeetLines(const CorridorEnd& first, const CorridorEnd& second);

}  // namespace tevrin::corridors
