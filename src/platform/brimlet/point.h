// A point or vector of the plane, y up. The empty point, whose coordinates are not numbers, marks the absence of one.
#pragma once

#include <cmath>
#include <limits>

namespace tevrin {

struct WKSPoint {
  double x = 0;
  double y = 0;

  static constexpr WKSPoint Empty() {
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  }

  bool IsEmpty() const { return std::isnan(x) || std::isnan(y); }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
  // Exactly (0, 0).
  bool IsNull() const { return x == 0 && y == 0; }
  void SetEmpty() { *this = Empty(); }

  friend constexpr bool operator==(const WKSPoint&, const WKSPoint&) = default;
  friend constexpr WKSPoint operator+(WKSPoint a, WKSPoint b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr WKSPoint operator-(WKSPoint a, WKSPoint b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr WKSPoint operator-(WKSPoint a) { return {-a.x, -a.y}; }
  friend constexpr WKSPoint operator*(WKSPoint a, double factor) { return {a.x * factor, a.y * factor}; }
  friend constexpr WKSPoint operator*(double factor, WKSPoint a) { return a * factor; }
  friend constexpr WKSPoint operator/(WKSPoint a, double divisor) { return {a.x / divisor, a.y / divisor}; }
  constexpr WKSPoint& operator+=(WKSPoint other) { return *this = *this + other; }
  constexpr WKSPoint& operator-=(WKSPoint other) { return *this = *this - other; }
  constexpr WKSPoint& operator*=(double factor) { return *this = *this * factor; }

  constexpr double Dot(WKSPoint other) const { return x * other.x + y * other.y; }
  // Positive when the other vector points to the left of this one.
  constexpr double Cross(WKSPoint other) const { return x * other.y - y * other.x; }

  constexpr double NormSquared() const { return Dot(*this); }
  double Norm() const { return std::sqrt(NormSquared()); }
  constexpr double DistanceSquared(WKSPoint other) const { return (*this - other).NormSquared(); }
  double Distance(WKSPoint other) const { return (*this - other).Norm(); }

  // The null vector stays null.
  WKSPoint Unit() const {
    const double length = Norm();
    return length > 0 ? *this / length : WKSPoint{};
  }

  // A quarter turn: to the left (counter-clockwise) or to the right.
  constexpr WKSPoint Perp(bool left) const { return left ? WKSPoint{-y, x} : WKSPoint{y, -x}; }

  // Where the point of the segment nearest to this one lies, from 0 at a to 1 at b; 0 on a segment of no length.
  double FractionOnSegment(WKSPoint a, WKSPoint b) const;
  double DistanceToSegment(WKSPoint a, WKSPoint b) const;

  // The three below work on a line in place and answer how many points it keeps.

  // Douglas-Peucker simplification: the points within maxOffset of the simplified line are set empty.
  static int DouglasPoiker(int count, WKSPoint* points, double maxOffset);
  // Moves the points that are not empty to the front, in order.
  static int MoveNonEmptyPoints(int count, WKSPoint* points);
  // Drops every point that equals the one before it.
  static int MakeNeighborsUnique(int count, WKSPoint* points);
};

}  // namespace tevrin
