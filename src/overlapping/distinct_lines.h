// The lines of a corridor's pieces that do not lie on an earlier one, point for point within a tolerance.
//
// A newcomer is held only against the lines whose last points lie near its own in x, so that a corridor of a thousand
// pieces does not hold each piece against all before it. Which lines count as new is the same as if it were held
// against every one: a line that has an empty point, or no points, is new unless it is the second line without points.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <utility>

#include "tevrinlib/tolerance.h"

namespace tevrin::corridors {

class DistinctLines {
 public:
  explicit DistinctLines(double tolerance) : tolerance_(tolerance) {}

  // Whether the line lies on none of those added before and kept; a new line is kept.
  bool Add(std::span<const WKSPoint> line) {
    if (line.empty()) return !std::exchange(hasEmpty_, true);
    const double x = line.back().x;
    // An empty point equals nothing, so no later line can lie on this one.
    if (std::isnan(x)) return true;
    const auto coincide = [&](WKSPoint a, WKSPoint b) { return EqualPoints(a, b, tolerance_); };
    // Every last x within the tolerance of this one, and then some for the rounding of the bounds.
    const double reach = 2 * tolerance_;
    const double low = std::nextafter(x - reach, -std::numeric_limits<double>::infinity());
    const double high = std::nextafter(x + reach, std::numeric_limits<double>::infinity());
    for (auto near = byLastX_.lower_bound(low); near != byLastX_.end() && near->first <= high; ++near) {
      if (std::ranges::equal(near->second, line, coincide)) return false;
    }
    byLastX_.emplace(x, line);
    return true;
  }

  void Clear() {
    byLastX_.clear();
    hasEmpty_ = false;
  }

 private:
  double tolerance_;
  std::multimap<double, std::span<const WKSPoint>> byLastX_;
  bool hasEmpty_ = false;
};

}  // namespace tevrin::corridors
