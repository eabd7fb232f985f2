// A line of one or more parts, prepared for work along it: its segments with their distances from the start, under a
// tree of boxes. Segments of no length are left out, but a line that is a single point keeps one.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "component/small_blocks.h"
#include "interfaces/geometry.h"

namespace tevrin::host {

using Path = std::vector<WKSPoint>;
using Paths = std::vector<Path>;

// How far rounding may have moved a point that was worked out from these. Asked for with every segment that is
// looked at, so it is inline.
inline double RoundingNoise(std::initializer_list<WKSPoint> points) {
  constexpr double kRelativeNoise = 64 * std::numeric_limits<double>::epsilon();
  double magnitude = 0;
  for (const WKSPoint point : points) magnitude = std::max({magnitude, std::abs(point.x), std::abs(point.y)});
  return magnitude * kRelativeNoise;
}

// A stretch of a line, by the distances of its ends from the line's start.
struct Stretch {
  double from = 0;
  double to = 0;
};

struct Segment {
  WKSPoint from;
  WKSPoint to;
  double start = 0;
  double length = 0;
  size_t part = 0;

  double End() const { return start + length; }
  WKSPoint Direction() const { return (to - from).Unit(); }
  // Both are asked of nearly every segment that is measured or looked at, so they are inline.
  WKSEnvelope Box() const {
    return WKSEnvelope{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)}
        .Expanded(RoundingNoise({from, to}));
  }
  // The point at a distance from the line's start. Within rounding noise of an end it is exactly that end.
  WKSPoint PointAt(double along) const {
    const double noise = RoundingNoise({from, to, {End(), 0}});
    if (along - start <= std::min(noise, length / 2)) return from;
    if (End() - along <= noise) return to;
    return from + (to - from) * (along - start) / length;
  }
  // The distance from the line's start of the segment's point nearest to the given one.
  double Locate(WKSPoint point) const { return start + point.FractionOnSegment(from, to) * length; }
  // Where the other segment crosses, touches or runs along this one.
  std::optional<Stretch> Contact(const Segment& other) const;
};

// Parts that lie one after the other in one list of points, as a polyline keeps them. No part is empty.
struct FlatParts {
  Path points;
  std::vector<size_t> laterParts;  // where the second and every later part starts

  void StartPart(WKSPoint first) {
    if (!points.empty()) laterParts.push_back(points.size());
    points.push_back(first);
  }
  // The parts in reverse order, each run backwards.
  void Reverse();
  Paths ToPaths() const;
};

struct Foot {
  WKSPoint at;
  double along = 0;
  double distance = 0;
  bool isOnRight = false;
};

class MeasuredLine {
 public:
  MeasuredLine() = default;
  // The parts lie one after the other, and every later one starts at the point that its entry names.
  explicit MeasuredLine(std::span<const WKSPoint> points, std::span<const size_t> laterParts = {}) {
    Measure(points, laterParts);
  }

  // Measures another line in the room of this one.
  void Measure(std::span<const WKSPoint> points, std::span<const size_t> laterParts = {});
  // Empty, with the room of a short line kept for the next.
  void Forget();

  bool IsEmpty() const { return segments_.empty(); }
  double Length() const { return IsEmpty() ? 0 : segments_.back().End(); }
  WKSEnvelope Box() const { return boxes_[1]; }
  std::span<const Segment> Segments() const { return segments_; }

  // The three below need a line that is not empty.

  // The first segment that reaches the place.
  const Segment& SegmentAt(double along) const;
  // The stretch must not run backwards. It has one path for each part of the line that it covers.
  Paths Extract(Stretch stretch) const;
  // The same, added to the parts as further parts.
  void Extract(Stretch stretch, FlatParts& parts) const;
  Foot Nearest(WKSPoint query, CurveExtension extension) const;

  // Visits, in line order, the segments that may meet the box.
  template <class Visitor>
  // NOLINTNEXTLINE(misc-no-recursion): the tree of boxes is balanced
  void ForEachNear(const WKSEnvelope& box, const Visitor& visit, size_t node = 1) const {
    if (boxes_[node].IsEmpty() || !boxes_[node].Intersects(box)) return;
    if (node >= firstLeaf_) return visit(segments_[node - firstLeaf_]);
    ForEachNear(box, visit, 2 * node);
    ForEachNear(box, visit, 2 * node + 1);
  }
  // The same for the segments from the one with the given index on; the tree is not searched before it.
  template <class Visitor>
  void ForEachNearFrom(size_t first, const WKSEnvelope& box, const Visitor& visit) const {
    VisitNearFrom(first, box, visit, 1, 0, firstLeaf_);
  }

 private:
  struct Candidate {
    size_t segment = 0;
    double distance = std::numeric_limits<double>::infinity();
  };

  // The node covers the segments from `low` on, as many as `width`.
  template <class Visitor>
  // NOLINTNEXTLINE(misc-no-recursion): the tree of boxes is balanced
  void VisitNearFrom(size_t first, const WKSEnvelope& box, const Visitor& visit, size_t node, size_t low,
                     size_t width) const {
    if (low + width <= first || boxes_[node].IsEmpty() || !boxes_[node].Intersects(box)) return;
    if (node >= firstLeaf_) return visit(segments_[node - firstLeaf_]);
    VisitNearFrom(first, box, visit, 2 * node, low, width / 2);
    VisitNearFrom(first, box, visit, 2 * node + 1, low + width / 2, width / 2);
  }

  void FindNearestSegment(WKSPoint query, size_t node, Candidate& best) const;
  WKSPoint HeadingAt(size_t segment, WKSPoint foot) const;

  // Most lines are measured for a call or two, and a short one fits in small blocks.
  std::vector<Segment, SmallBlockAllocator<Segment>> segments_;
  // A complete binary tree: node n has the children 2n and 2n + 1, and the leaves are the segments in order.
  std::vector<WKSEnvelope, SmallBlockAllocator<WKSEnvelope>> boxes_;
  size_t firstLeaf_ = 1;
};

}  // namespace tevrin::host
