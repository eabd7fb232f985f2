// An axis-parallel rectangle, its border included. A new one is empty and grows around what it is given; a rectangle
// around a single point is not empty.
#pragma once

#include <algorithm>
#include <limits>

#include "brimlet/point.h"

namespace tevrin {

struct WKSEnvelope {
  double xMin = std::numeric_limits<double>::max();
  double yMin = std::numeric_limits<double>::max();
  double xMax = std::numeric_limits<double>::lowest();
  double yMax = std::numeric_limits<double>::lowest();

  static WKSEnvelope Around(WKSPoint centre, double width, double height) {
    return {centre.x - width / 2, centre.y - height / 2, centre.x + width / 2, centre.y + height / 2};
  }

  // As Include takes them one after the other, with the four bounds kept apart while the points are read.
  template <class Points>
  static WKSEnvelope Of(const Points& points) {
    WKSEnvelope box;
    double xLow = box.xMin;
    double yLow = box.yMin;
    double xHigh = box.xMax;
    double yHigh = box.yMax;
    // Each bound moves as std::min and std::max would move it, written so that the four stay in registers of their own.
    for (const WKSPoint point : points) {
      if (!(point.x <= point.x && point.y <= point.y)) continue;
      if (point.x < xLow) xLow = point.x;
      if (point.y < yLow) yLow = point.y;
      if (xHigh < point.x) xHigh = point.x;
      if (yHigh < point.y) yHigh = point.y;
    }
    return {xLow, yLow, xHigh, yHigh};
  }

  bool IsEmpty() const { return !(xMin <= xMax && yMin <= yMax); }

  // An empty rectangle has no size and its centre at the origin.
  double Width() const { return IsEmpty() ? 0 : xMax - xMin; }
  double Height() const { return IsEmpty() ? 0 : yMax - yMin; }
  WKSPoint Centre() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
  WKSPoint LowerLeft() const { return {xMin, yMin}; }
  WKSPoint UpperRight() const { return {xMax, yMax}; }

  // Both pass over what is empty.
  void Include(WKSPoint point) { Unite({point.x, point.y, point.x, point.y}); }
  void Unite(const WKSEnvelope& other) {
    if (other.IsEmpty()) return;
    *this = {std::min(xMin, other.xMin), std::min(yMin, other.yMin), std::max(xMax, other.xMax),
             std::max(yMax, other.yMax)};
  }

  WKSEnvelope Expanded(double margin) const {
    return IsEmpty() ? *this : WKSEnvelope{xMin - margin, yMin - margin, xMax + margin, yMax + margin};
  }

  bool Contains(WKSPoint point) const {
    return point.x >= xMin && point.x <= xMax && point.y >= yMin && point.y <= yMax;
  }
  bool Intersects(const WKSEnvelope& other) const {
    return other.xMin <= xMax && other.xMax >= xMin && other.yMin <= yMax && other.yMax >= yMin;
  }

  friend bool operator==(const WKSEnvelope&, const WKSEnvelope&) = default;
};

}  // namespace tevrin
