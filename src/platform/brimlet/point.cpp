/*
 * Measures points against segments and thins lines held in the caller's array. Simplification only
 * marks the dropped points as empty and leaves gaps, so MoveNonEmptyPoints has to run before the
 * kept points lie together at the front.
 */
#include "brimlet/point.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tevrin {

double WKSPoint::FractionOnSegment(WKSPoint a, WKSPoint b) const {
  const double lengthSquared = a.DistanceSquared(b);
  // With a (0, 0), b (10, 0) and the point (13, 4), 130 / 100 is clamped to 1, so the distance is
  // measured to b and is 5.
  return lengthSquared > 0 ? std::clamp((*this - a).Dot(b - a) / lengthSquared, 0.0, 1.0) : 0.0;
}

double WKSPoint::DistanceToSegment(WKSPoint a, WKSPoint b) const {
  return (*this - a).Distance((b - a) * FractionOnSegment(a, b));
}

int WKSPoint::DouglasPoiker(int count, WKSPoint* points, double maxOffset) {
  int kept = count;
  std::vector<std::pair<int, int>> stretches = {{0, count - 1}};
  while (!stretches.empty()) {
    const auto [first, last] = stretches.back();
    stretches.pop_back();
    if (last - first < 2) continue;
    int farthest = first;
    // Starting from maxOffset with a strict comparison means that a point exactly at the limit is
    // dropped.
    double largestOffset = maxOffset;
    for (int i = first + 1; i < last; ++i) {
      const double offset = points[i].DistanceToSegment(points[first], points[last]);
      if (offset > largestOffset) {
        largestOffset = offset;
        farthest = i;
      }
    }
    // No point lay beyond the limit, so everything strictly between the two ends goes; the ends
    // themselves stay.
    if (farthest == first) {
      std::fill(points + first + 1, points + last, Empty());
      kept -= last - first - 1;
    } else {
      stretches.insert(stretches.end(), {{first, farthest}, {farthest, last}});
    }
  }
  return kept;
}

int WKSPoint::MoveNonEmptyPoints(int count, WKSPoint* points) {
  return static_cast<int>(std::remove_if(points, points + count, [](WKSPoint p) { return p.IsEmpty(); }) - points);
}

int WKSPoint::MakeNeighborsUnique(int count, WKSPoint* points) {
  // Empty points are not numbers and never compare equal, so a run of them is left as it is.
  return static_cast<int>(std::unique(points, points + count) - points);
}

}  // namespace tevrin
