/*
 * Looks up, moves, cuts and projects at one end of a curve, with the side passed in so that start
 * and end share the code. Edits copy the points and build another curve, so the given one stays
 * unchanged. Places are ratios of the whole length from the curve's start, and RatioFrom turns
 * them round where depth from the chosen side matters. A failed projection comes back as an empty
 * curve or as no value, which callers must test for.
 */
#include "overlapping/curve_ends.h"

#include "overlapping/overlap_detection.h"

namespace tevrin::corridors {

WKSPoint VertexFrom(const Curve& curve, Side side, size_t index) {
  // Counted from the end side, index 1 of 5 vertices is vertex 5 - 1 - 1 = 3.
  return curve.Points()[side == Side::Start ? index : curve.Points().size() - 1 - index];
}

WKSPoint InwardDirection(const Curve& curve, Side side) { return VertexFrom(curve, side, 1) - curve.PointAt(side); }

Curve WithEndMovedTo(const Curve& curve, Side side, WKSPoint point) {
  // The empty curve must leave here, since an empty list has no front or back to assign to.
  if (curve.IsEmpty() || curve.PointAt(side) == point) return curve;
  NewPoints points(curve.Points().begin(), curve.Points().end());
  (side == Side::Start ? points.front() : points.back()) = point;
  return curve.WithPoints(points);
}

Curve WithEndAdded(const Curve& curve, Side side, WKSPoint point) {
  NewPoints points(curve.Points().begin(), curve.Points().end());
  points.insert(side == Side::Start ? points.begin() : points.end(), point);
  return curve.WithPoints(points);
}

Curve WithEndsAdded(const Curve& curve, PerSide<WKSPoint> points) {
  NewPoints all;
  all.reserve(curve.Points().size() + 2);
  all.push_back(points.start);
  all.insert(all.end(), curve.Points().begin(), curve.Points().end());
  all.push_back(points.end);
  return curve.WithPoints(all);
}

Curve CutAtRatio(const Curve& curve, Side side, double ratio) {
  return side == Side::Start ? curve.Subcurve(ratio, 1) : curve.Subcurve(0, ratio);
}

Curve CutAtPoint(const Curve& curve, Side side, WKSPoint point) {
  const auto place = curve.ProjectPoint(point);
  // The computed cut may miss the point by a rounding error, so its end is then set to the point
  // itself.
  return place ? WithEndMovedTo(CutAtRatio(curve, side, place->ratio), side, point) : Curve();
}

Curve TrimByLength(const Curve& curve, Side side, double length) {
  if (curve.Length() < length) return curve;
  return side == Side::Start ? curve.SubcurveByLength(length, curve.Length())
                             : curve.SubcurveByLength(0, curve.Length() - length);
}

std::optional<CurvePoint> ProjectNearEnd(const Curve& curve, Side side, WKSPoint point, const Settings& settings) {
  const double length = curve.Length();
  const auto depthOf = [&](const CurvePoint& place) { return RatioFrom(side, place.ratio) * length; };
  auto place = curve.ProjectPoint(point, CurveExtension::BothTangents);
  if (!place || length <= settings.LongLimit()) return place;
  // So great a depth lies on the tangent of the other end, so the second try leaves that tangent
  // out.
  if (depthOf(*place) > length + settings.LongLimit()) place = curve.ProjectPoint(point, TangentAt(side));

  // On a straight line the projection would lie no deeper than the point is far from the end.
  const double deepest = point.Distance(curve.PointAt(side)) + settings.LongLimit();
  if (!place || deepest >= length || depthOf(*place) <= deepest) return place;
  place = TrimByLength(curve, Opposite(side), length - deepest).ProjectPoint(point, TangentAt(side));
  if (!place) return {};
  // The shortened curve measures from its own start. With length 100 and deepest 30, the part kept
  // for the end side covers 70 to 100, so 25 along it becomes 95, and the ratio 0.95.
  if (side == Side::End) place->along += length - deepest;
  place->ratio = place->along / length;
  return place;
}

std::optional<WKSPoint> CrossingNearEnd(const Curve& curve, Side side, const Curve& other) {
  // Of the pieces that end at a hub, nearly no two cross, and plain arithmetic tells most of them apart.
  if (SegmentsCross(curve.Points(), other.Points()) == false) return WKSPoint::Empty();
  const auto crossings = curve.CrossingsWith(other);
  if (!crossings) return {};
  WKSPoint nearest = WKSPoint::Empty();
  double nearestRatio = std::numeric_limits<double>::max();
  for (const WKSPoint crossing : *crossings) {
    const auto place = curve.ProjectPoint(crossing);
    if (!place) return {};
    if (const double ratio = RatioFrom(side, place->ratio); ratio < nearestRatio) {
      nearestRatio = ratio;
      nearest = crossing;
    }
  }
  return nearest;
}

LineMeeting MeetLines(const CorridorEnd& first, const CorridorEnd& second) {
  // Solves first.point + s * first.direction = second.point + t * second.direction; crossing both
  // sides with one direction removes its unknown. From (0, 0) along (2, 0) and (1, -1) along (0,
  // 4), s is 0.5, t is 0.25 and they meet at (1, 0). A negative value lies beyond that segment's
  // end.
  const WKSPoint between = second.point - first.point;
  const double cross = second.direction.Cross(first.direction);
  const double intoFirst = second.direction.Cross(between) / cross;
  return {first.point + first.direction * intoFirst, intoFirst, first.direction.Cross(between) / cross};
}

}  // namespace tevrin::corridors
