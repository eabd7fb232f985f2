// The segments of the crossing sweep, and where two of them meet.
//
// Every test compares a distance with the tolerance, never an area, so that it means the same for long and for short
// segments.
#pragma once

#include <deque>
#include <span>
#include <vector>

#include "framework/angles.h"

namespace tevrin {

// Which meetings count as crossings.
struct CrossingRules {
  bool axisParallelOnly = true;
  bool perpendicularOnly = true;
  double minCrossingAngle = kPi / 2 - 1e-5;
  double maxCrossingAngle = kPi / 2 + 1e-5;
};

struct SweepSegment {
  struct End {
    WKSPoint at;
    bool isLinkEnd = false;
    // The segment of the same link that goes on from here, if it takes part.
    const SweepSegment* neighbour = nullptr;
  };

  WKSPoint Direction() const { return lower.at - upper.at; }
  // How far a point lies from the segment's line: positive on the side of larger x, and above a horizontal segment.
  double Side(WKSPoint point) const { return Direction().Cross(point - upper.at) / length; }

  // The upper end of a horizontal segment is its left one.
  End upper;
  End lower;
  double length = 0;
  int linkIndex = 0;
};

using SweepSegments = std::vector<const SweepSegment*>;

// Cuts lines into the segments that take part. A segment within the tolerance of horizontal or vertical becomes exactly
// that, and coordinates within the tolerance of one another become equal: "within the tolerance" is not transitive, and
// the trees of the sweep need an order that is.
std::deque<SweepSegment> BuildSweepSegments(std::span<const std::vector<WKSPoint>> lines, bool axisParallelOnly,
                                            double tolerance);

bool IsSegmentEnd(const SweepSegment& segment, WKSPoint point, double tolerance);

// Where two segments that are not parallel meet, or the empty point. With rules, only a crossing counts: not a meeting
// of neighbours, at the end of a link, at a wrong angle, or where a link merely turns a corner on the other.
WKSPoint IntersectSegments(const SweepSegment& a, const SweepSegment& b, double tolerance,
                           const CrossingRules* rules = nullptr);

}  // namespace tevrin
