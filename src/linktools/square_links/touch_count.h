// Counts how often a square course touches a set of square courses, without visiting them one by one.
//
// A course is a polyline; it is square when each segment runs level or upright. Two segments touch when they share a
// point, ends included: crossings, a bend on the other's segment and overlaps along one line each count once. The
// count is the one that a test of every pair of segments gives with the working tolerance. That test agrees with the
// closed intersection, which the tallies count, except where two coordinates of one axis lie a rounding apart or two
// parallel lines lie within the tolerance of each other for the lengths of their segments: there a correction runs
// the test itself on the few segments concerned. Courses with a segment near the tolerance in length, or with a
// slanted one, are not held.
//
// Every course that will ever be held must be known at the start, so that the counts can be kept over a fixed set of
// coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "brimlet/envelope.h"
#include "brimlet/point.h"

namespace tevrin::squaring {

// Whether two closed segments share a point. Parallel segments count as one line when their distance times the length
// of each is within the tolerance.
bool SegmentsTouch(WKSPoint p1, WKSPoint p2, WKSPoint q1, WKSPoint q2, double tolerance);

// Sums of weights given to points (a, b) of a fixed set, over a range of a and the values of b up to a bound; a sum is
// located first and then read.
class PlaneTally {
 public:
  PlaneTally() = default;
  explicit PlaneTally(std::vector<std::pair<double, double>> points);

  // Answers false, and changes nothing, for a point outside the set.
  bool Change(double a, double b, int weight);

  // Where a sum reads the tally, appended to the list: the two places where its walk over a starts, and in each block
  // on the way the number of values of b up to the bound. The points stay the same while their weights change, so that
  // this holds for every later sum over the same range and bound.
  void Locate(double aLow, double aHigh, double bMost, std::vector<uint32_t>& located) const;
  // The sum that Locate found the places of, as it stands.
  int SumAt(const uint32_t* located) const;
  // Whether every place fits in what Locate lists.
  bool CanLocate() const;

 private:
  // The weights of one prefix block over its first so many values of b.
  int BlockSum(size_t i, size_t count) const;

  // The distinct values of a, rising. Each of their prefix blocks keeps the values of b met there, rising, and a
  // prefix sum over those.
  std::vector<double> as_;
  std::vector<size_t> starts_;
  std::vector<double> bs_;
  std::vector<int> sums_;
};

struct CoordinateHash {
  size_t operator()(double value) const;
};

// Counts of points along lines: for a line, the points of a fixed set on it at or below a bound.
class LineTally {
 public:
  LineTally() = default;
  explicit LineTally(std::vector<std::pair<double, double>> points);

  bool Change(double line, double at, int weight);

  // A count along a line of the points at or below a bound: the two places of the prefix sum between which it reads,
  // which hold while the weights change, and the count read there.
  std::pair<uint32_t, uint32_t> Locate(double line, double most) const;
  int CountAt(std::pair<uint32_t, uint32_t> located) const;
  bool CanLocate() const;

 private:
  // The points by line, and along each line by their place, with a prefix sum over all of them.
  std::vector<double> ats_;
  std::unordered_map<double, std::pair<size_t, size_t>, CoordinateHash> lines_;
  std::vector<int> sums_;
};

class TouchCounter {
 public:
  // The courses that may be held later. A negative tolerance turns every pair of parallel segments apart, which the
  // counts do not follow: then nothing is accepted.
  TouchCounter(std::span<const std::span<const WKSPoint>> courses, double tolerance);

  // Square, with no more segments than a routed link has, none of them near the tolerance in length, and within
  // the range where differences and products of coordinates keep their order.
  bool CanHold(std::span<const WKSPoint> course) const;

  // Answer false when the course was not among those known at the start. The extent is that of the course, and the
  // owner a number that tells the courses held apart.
  bool Add(std::span<const WKSPoint> course, const WKSEnvelope& extent, size_t owner);
  bool Remove(std::span<const WKSPoint> course, const WKSEnvelope& extent, size_t owner);

  // The touches of a segment of a course that can be held with every segment of the courses held whose extent meets
  // the reach, which holds the segment.
  int Touches(WKSPoint p, WKSPoint q, const WKSEnvelope& reach) const;
  // The same for a segment whose place PlaceOf has found.
  int Touches(WKSPoint p, WKSPoint q, const WKSEnvelope& reach, std::optional<uint32_t> place) const;

  // Where a segment of the courses known at the start is kept, coordinates compared bit for bit; nothing for any
  // other segment.
  std::optional<uint32_t> PlaceOf(WKSPoint p, WKSPoint q) const;

 private:
  struct NearSegment {
    WKSPoint from;
    WKSPoint to;
    WKSEnvelope extent;
  };

  // No more than two.
  struct Values {
    std::array<double, 2> values{};
    size_t count = 0;

    const double* begin() const { return values.data(); }
    const double* end() const { return values.data() + count; }
  };

  // A segment as its coordinates stand, bit for bit.
  struct SegmentKey {
    std::array<uint64_t, 4> bits{};
    friend bool operator==(const SegmentKey&, const SegmentKey&) = default;
  };
  struct SegmentKeyHash {
    size_t operator()(const SegmentKey& key) const;
  };
  static SegmentKey KeyOf(WKSPoint p, WKSPoint q);

  // Of the segments of the courses known at the start, the pairs whose coordinates lie a rounding apart and for which
  // the pairwise test differs from the closed intersection, with the difference. Nothing is kept where there would be
  // too many pairs to try.
  void FindNearPairs(std::span<const std::span<const WKSPoint>> courses);
  // Gives every distinct segment of the courses known at the start its place, and lists them by it.
  std::vector<std::pair<WKSPoint, WKSPoint>> PlaceSegments(std::span<const std::span<const WKSPoint>> courses);
  // The pairs found at the start of the segment at a place, and the segments held by them.
  int KnownCorrection(uint32_t place, const WKSEnvelope& reach) const;

  bool Change(std::span<const WKSPoint> course, const WKSEnvelope& extent, size_t owner, int weight);
  // Where a segment and one held have coordinates a rounding apart, the pairwise test may find otherwise than the
  // closed intersection that the tallies count: the difference. The place is that of the segment, if it has one.
  int Correction(WKSPoint p, WKSPoint q, const WKSEnvelope& reach, std::optional<uint32_t> place) const;
  // What the tallies count for a segment, and the same read at the places kept for the segment at a place.
  int Tallied(WKSPoint p, WKSPoint q) const;
  int TalliedAt(uint32_t place, WKSPoint p, WKSPoint q) const;
  // The coordinates of a segment along one axis that have such a partner.
  Values NearValues(WKSPoint p, WKSPoint q, bool alongX) const;
  bool ChangeNear(WKSPoint p, WKSPoint q, const WKSEnvelope& extent, size_t id, int weight);

  double tolerance_ = -1;
  // Pairs of coordinates that lie a rounding apart, or of lines so close that the pairwise test may take segments on
  // them for one line; and the segments held that have such a coordinate, by it.
  using Partners = std::unordered_map<double, std::vector<double>, CoordinateHash>;
  using HeldNear = std::unordered_map<double, std::vector<size_t>, CoordinateHash>;
  Partners partnersX_;
  Partners partnersY_;
  // By owner and place in the course.
  std::vector<NearSegment> nearSegments_;
  HeldNear nearXs_;
  HeldNear nearYs_;
  mutable std::vector<size_t> found_;
  // Every distinct segment of the courses known at the start has a place. By it, once the pairs are known: the
  // segments held with its coordinates, and in its probe below, where its pairs run.
  bool pairsKnown_ = false;
  // Open addressing, at most half full, with kNoPlace in the empty slots.
  static constexpr uint32_t kNoPlace = ~uint32_t{0};
  std::vector<std::pair<SegmentKey, uint32_t>> placeSlots_;
  void FillPlaces(const std::unordered_map<SegmentKey, uint32_t, SegmentKeyHash>& places);
  std::vector<std::pair<uint32_t, int>> pairs_;
  std::vector<std::vector<size_t>> heldBySegment_;
  // Whether any are, kept small so that the many pairs with none held are passed over at little cost.
  std::vector<uint8_t> anyHeld_;
  // By place: where the segment's count reads the tallies, found when first asked for. Its sum across starts in
  // located_ at `across`, which is kNoPlace until then; along its line it reads the places of starts and stops.
  struct Probe {
    uint32_t across = kNoPlace;
    std::array<std::pair<uint32_t, uint32_t>, 2> along{};
    // Where the segment's pairs run, when they are known.
    std::pair<uint32_t, uint32_t> pairs{};
  };
  mutable std::vector<Probe> probes_;
  mutable std::vector<uint32_t> located_;
  // Whether the places of every tally fit in what a probe lists; and room for locating a segment anew.
  bool canLocate_ = false;
  mutable std::vector<uint32_t> scratch_;
  // Level segments by their y and ends, upright ones by their x and ends. A segment adds one at its low end and
  // takes it away just past its high end, so that a sum up to a value counts the segments that reach over it.
  PlaneTally rows_;
  PlaneTally columns_;
  // Along each line, the low ends, and the values just past the high ends, of the segments on it.
  LineTally rowStarts_;
  LineTally rowStops_;
  LineTally columnStarts_;
  LineTally columnStops_;
};

}  // namespace tevrin::squaring
