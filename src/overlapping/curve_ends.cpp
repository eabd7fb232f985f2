#include "overlapping/curve_ends.h"

namespace tevrin::corridors {

WKSPoint VertexFrom(const Curve& curve, Side side, size_t index) {
  return curve.Points()[side == Side::Start ? index : curve.Points().size() - 1 - index];
}

WKSPoint InwardDirection(const Curve& curve, Side side) { return VertexFrom(curve, side, 1) - curve.PointAt(side); }

Curve WithEndMovedTo(const Curve& curve, Side side, WKSPoint point) {
  if (curve.IsEmpty() || curve.PointAt(side) == point) return curve;
  std::vector<WKSPoint> points(curve.Points().begin(), curve.Points().end());
  (side == Side::Start ? points.front() : points.back()) = point;
  return curve.WithPoints(points);
}

Curve WithEndAdded(const Curve& curve, Side side, WKSPoint point) {
  std::vector<WKSPoint> points(curve.Points().begin(), curve.Points().end());
  points.insert(side == Side::Start ? points.begin() : points.end(), point);
  return curve.WithPoints(points);
}

Curve CutAtRatio(const Curve& curve, Side side, double ratio) {
  return side == Side::Start ? curve.Subcurve(ratio, 1) : curve.Subcurve(0, ratio);
}

Curve CutAtPoint(const Curve& curve, Side side, WKSPoint point) {
  const auto place = curve.ProjectPoint(point);
  return place ? WithEndMovedTo(CutAtRatio(curve, side, place->ratio), side, point) : Curve();
}

Curve TrimByLength(const Curve& curve, Side side, double length) {
  if (curve.Length() < length) return curve;
  return side == Side::Start ? curve.SubcurveByLength(length, curve.Length())
                             : curve.SubcurveByLength(0, curve.Length() - length);
}

std::optional<CurvePoint> ProjectNearEnd(const Curve& curve, Side side, WKSPoint point, const Settings& settings) {
  const auto place = curve.ProjectPoint(point, CurveExtension::BothTangents);
  if (!place || curve.Length() <= settings.LongLimit()) return place;
  const double beyondFarEnd = (RatioFrom(side, place->ratio) - 1) * curve.Length();
  if (beyondFarEnd <= settings.LongLimit()) return place;
  return curve.ProjectPoint(point, side == Side::Start ? CurveExtension::StartTangent : CurveExtension::EndTangent);
}

std::optional<WKSPoint> CrossingNearEnd(const Curve& curve, Side side, const Curve& other) {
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
  const WKSPoint between = second.point - first.point;
  const double cross = second.direction.Cross(first.direction);
  const double intoFirst = second.direction.Cross(between) / cross;
  return {first.point + first.direction * intoFirst, intoFirst, first.direction.Cross(between) / cross};
}

}  // namespace tevrin::corridors
