/*
 * Turns a ratio along a line into a point and a point back into a ratio, both by walking the
 * segments and summing their lengths.
 */
#include "host/diagram/link_ratio.h"

namespace tevrin::host {

WKSPoint PointAtRatio(std::span<const WKSPoint> line, double ratio) {
  double rest = 0;
  for (size_t i = 1; i < line.size(); ++i) rest += line[i].Distance(line[i - 1]);
  rest *= ratio;
  for (size_t i = 1; i < line.size(); ++i) {
    const double length = line[i].Distance(line[i - 1]);
    // On (0, 0), (10, 0), (10, 10) a ratio of 0.75 leaves 5 for the second segment and gives (10,
    // 5).
    if (rest < length) return line[i - 1] + (line[i] - line[i - 1]).Unit() * rest;
    rest -= length;
  }
  return line.back();
}

double RatioNearest(std::span<const WKSPoint> line, WKSPoint point) {
  double total = 0;
  double nearest = 0;
  double leastDistance = std::numeric_limits<double>::infinity();
  for (size_t i = 1; i < line.size(); ++i) {
    const double length = line[i].Distance(line[i - 1]);
    if (const double distance = point.DistanceToSegment(line[i - 1], line[i]); distance < leastDistance) {
      leastDistance = distance;
      nearest = total + length * point.FractionOnSegment(line[i - 1], line[i]);
    }
    total += length;
  }
  // A line whose points all coincide has no length to divide by.
  return total > 0 ? nearest / total : 0;
}

}  // namespace tevrin::host
