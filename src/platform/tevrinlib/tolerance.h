// Comparisons within a tolerance, one coordinate at a time. An empty point equals nothing.
#pragma once

#include "brimlet/point.h"

namespace tevrin {

inline bool EqualCoordinates(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

inline bool EqualPoints(WKSPoint a, WKSPoint b, double tolerance) {
  return EqualCoordinates(a.x, b.x, tolerance) && EqualCoordinates(a.y, b.y, tolerance);
}

inline bool IsZeroVector(WKSPoint vector, double tolerance) { return EqualPoints(vector, {}, tolerance); }

}  // namespace tevrin
