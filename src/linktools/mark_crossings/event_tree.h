// The event queue of the crossing sweep. Events come from top to bottom and, on one line, from left to right; points
// within the tolerance of each other are one event.
#pragma once

#include "linktools/mark_crossings/red_black_tree.h"
#include "linktools/mark_crossings/segments.h"

namespace tevrin {

struct SweepEvent {
  WKSPoint point;
  // The segments that have their upper end here, and those that have their lower one, in the order of addition.
  SweepSegments upper = {};
  SweepSegments lower = {};
};

bool ComesBefore(WKSPoint a, WKSPoint b, double tolerance);

class AlgTevMCEventTree final : public AlgTevMCRedBlackTree<SweepEvent> {
 public:
  explicit AlgTevMCEventTree(double tolerance) : tolerance_(tolerance) {}

  // An end of the segment or, without one, an intersection.
  void Insert(WKSPoint point, const SweepSegment* segment);
  SweepEvent TakeNext();

 private:
  // The event at the point, made where there is none.
  SweepEvent& EventAt(WKSPoint point);

  double tolerance_;
};

}  // namespace tevrin
