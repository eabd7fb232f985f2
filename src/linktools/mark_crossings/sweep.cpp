/*
 * Finds the crossings of many lines by moving a sweep line down over their segments, from one
 * event point to the next. Events are segment ends, known from the start, and meetings, found
 * whenever two segments become neighbours in the status tree. At each event the tree is reordered
 * first, and then the segments through the point are tested against the rules. Trees and events
 * hold pointers to the segments, which therefore must outlive the sweep.
 */
#include "linktools/mark_crossings/sweep.h"

#include "framework/algorithm.h"
#include "linktools/mark_crossings/event_tree.h"
#include "linktools/mark_crossings/status_tree.h"
#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

// Serves for a single run, which moves the crossings out at its end.
class Sweep {
 public:
  Sweep(const CrossingRules& rules, double tolerance)
      : rules_(rules), tolerance_(tolerance), events_(tolerance), status_(tolerance) {}

  std::vector<CrossingRecord> RunSweep(const std::deque<SweepSegment>& segments, CancelPoller& poller) {
    for (const SweepSegment& segment : segments) {
      events_.Insert(segment.upper.at, &segment);
      events_.Insert(segment.lower.at, &segment);
    }
    while (!events_.IsEmpty() && poller.Poll()) HandleEventPoint(events_.TakeNext());
    return std::move(crossings_);
  }

 private:
  using Leaf = AlgTevMCStatusTree::Leaf;

  // The segments through the point leave the status, and those that go on come back in their order below it.
  void HandleEventPoint(const SweepEvent& event) {
    // Both neighbours lie clearly off the point, so their leaves survive the removals below and
    // can still be used afterwards.
    Leaf* const left = status_.LeftOfPoint(event.point);
    Leaf* const right = status_.RightOfPoint(event.point);
    SweepSegments passing;
    // Asks from left each time, because the leaf just visited is gone. A null left starts at the
    // first leaf.
    for (Leaf* leaf = status_.Successor(left); leaf && leaf != right; leaf = status_.Successor(left)) {
      const SweepSegment& segment = AlgTevMCStatusTree::SegmentOf(leaf);
      if (!IsSegmentEnd(segment, event.point, tolerance_)) passing.push_back(&segment);
      status_.Remove(leaf);
    }

    // Segments that cross at a point have the reverse order below it, hence the backward copy.
    SweepSegments meeting(event.upper.rbegin(), event.upper.rend());
    meeting.insert(meeting.end(), passing.rbegin(), passing.rend());
    status_.sweepPoint = event.point;
    for (const SweepSegment* segment : meeting) status_.Insert(*segment);
    // If nothing was inserted, this compares left with right, which have just become neighbours;
    // the second call is then not needed.
    FindNewEvent(left, left ? status_.Successor(left) : nullptr);
    if (!meeting.empty()) FindNewEvent(right ? status_.Predecessor(right) : nullptr, right);

    // Segments that end here join only for the test and the record, after the insertion, so they
    // do not return to the status.
    meeting.insert(meeting.end(), event.lower.rbegin(), event.lower.rend());
    if (HasFilteredCrossing(meeting, event.point)) Record(meeting, event.point);
  }

  void FindNewEvent(const Leaf* left, const Leaf* right) {
    if (!left || !right) return;
    const WKSPoint meeting =
        status_.CachedIntersection(AlgTevMCStatusTree::SegmentOf(left), AlgTevMCStatusTree::SegmentOf(right));
    // A meeting at or before the sweep point has had its turn; adding it again would handle it
    // twice. The null says that no segment starts or ends there.
    if (!meeting.IsEmpty() && ComesBefore(status_.sweepPoint, meeting, tolerance_)) events_.Insert(meeting, nullptr);
  }

  bool HasFilteredCrossing(const SweepSegments& segments, WKSPoint point) const {
    for (size_t i = 0; i < segments.size(); ++i) {
      for (size_t j = i + 1; j < segments.size(); ++j) {
        // Not taken from the cache, which holds meetings found without rules.
        if (EqualPoints(IntersectSegments(*segments[i], *segments[j], tolerance_, &rules_), point, tolerance_))
          return true;
      }
    }
    return false;
  }

  void Record(const SweepSegments& segments, WKSPoint point) {
    CrossingRecord& record = crossings_.emplace_back(CrossingRecord{point, {}});
    for (const SweepSegment* segment : segments) {
      // The exact comparison works because the segments were snapped. A link with a vertex on a
      // straight stretch here may be listed twice; marking stops at the first entry that fits.
      if (segment->Direction().y == 0) record.horizontalLinks.push_back(segment->linkIndex);
    }
  }

  const CrossingRules rules_;
  const double tolerance_;
  AlgTevMCEventTree events_;
  AlgTevMCStatusTree status_;
  std::vector<CrossingRecord> crossings_;
};

}  // namespace

std::vector<CrossingRecord> FindCrossings(std::span<const std::vector<WKSPoint>> lines, const CrossingRules& rules,
                                          double tolerance, CancelPoller& poller) {
  // The negated test catches NaN as well as zero and negative values.
  if (!(tolerance > 0)) tolerance = TevrinAlgorithm::kDefaultTolerance;
  const std::deque<SweepSegment> segments = BuildSweepSegments(lines, rules.axisParallelOnly, tolerance);
  if (segments.size() < 2) return {};
  return Sweep(rules, tolerance).RunSweep(segments, poller);
}

}  // namespace tevrin
