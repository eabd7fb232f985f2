/*
 * Turns lines into the segments that the sweep works on, and works out where two of them meet.
 * Lines become steps, the steps' coordinates are snapped together, and only then are segments
 * built, so that lengths, directions and the choice of the upper end rest on the final values.
 * Segments of one link point at each other by address, which is why they live in a deque and must
 * not be copied out of it for these tests.
 */
#include "linktools/mark_crossings/segments.h"

#include <algorithm>

#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

// A stretch of a line, in the line's own direction.
struct Step {
  WKSPoint start;
  WKSPoint end;
  int linkIndex;
  // It begins where the step before it in the list ends.
  bool continues;
  bool isFirst;
  bool isLast;
};

void AddSteps(const std::vector<WKSPoint>& line, int linkIndex, bool axisParallelOnly, double tolerance,
              std::vector<Step>& steps) {
  const size_t firstStep = steps.size();
  bool continues = false;
  for (size_t i = 1; i < line.size(); ++i) {
    const WKSPoint start = line[i - 1];
    WKSPoint end = line[i];
    // With a tolerance of 0.1, a step from (0, 0) to (10, 0.05) ends at (10, 0) and is exactly
    // horizontal. The next step still starts at 0.05; SnapTogether later brings the two together.
    if (EqualCoordinates(start.x, end.x, tolerance)) end.x = start.x;
    if (EqualCoordinates(start.y, end.y, tolerance)) end.y = start.y;
    // A step shrunk to a point is dropped without touching continues, so the steps around it
    // remain joined.
    if (start == end) continue;
    const bool takesPart = !axisParallelOnly || start.x == end.x || start.y == end.y;
    if (takesPart) steps.push_back({start, end, linkIndex, continues, steps.size() == firstStep, false});
    continues = takesPart;
  }
  // If continues holds, the last step in the list was added by this line, so back() exists and is
  // not another line's.
  if (continues) steps.back().isLast = true;
}

// Each value takes that of the lowest one within the tolerance below it that kept its own.
void SnapTogether(std::vector<Step>& steps, double WKSPoint::*coordinate, double tolerance) {
  // These point into the steps, so the list must not grow until the snapping is done.
  std::vector<double*> values;
  for (Step& step : steps) values.insert(values.end(), {&(step.start.*coordinate), &(step.end.*coordinate)});
  std::ranges::sort(values, std::less(), [](const double* value) { return *value; });
  for (size_t i = 1; i < values.size(); ++i) {
    // Compares with the value already snapped, so chains do not drift. With a tolerance of 1, the
    // values 0, 0.6 and 1.2 become 0, 0 and 1.2. Equal values stay equal, which keeps horizontal
    // steps horizontal.
    if (EqualCoordinates(*values[i], *values[i - 1], tolerance)) *values[i] = *values[i - 1];
  }
}

bool AreSquare(const SweepSegment& a, const SweepSegment& b, double tolerance) {
  // The product divided by the greater length is how far the shorter segment reaches along the
  // longer one. For lengths 10 and 2 and a product of 0.1 that is 0.01.
  return std::abs(a.Direction().Dot(b.Direction())) < tolerance * std::max(a.length, b.length);
}

// Whether the segment's link passes the point, rather than ends or turns a corner there.
bool PassesThrough(const SweepSegment& segment, WKSPoint point, double tolerance, const CrossingRules& rules) {
  // A neighbour that goes straight on does not count against the segment, as the link then does
  // pass the point.
  return std::ranges::none_of(std::array{segment.upper, segment.lower}, [&](const SweepSegment::End& end) {
    return end.at.Distance(point) < tolerance && (end.isLinkEnd || (rules.axisParallelOnly && end.neighbour &&
                                                                    AreSquare(segment, *end.neighbour, tolerance)));
  });
}

bool IsCrossing(const SweepSegment& a, const SweepSegment& b, WKSPoint at, double tolerance,
                const CrossingRules& rules) {
  if (a.upper.neighbour == &b || a.lower.neighbour == &b) return false;
  if ((rules.perpendicularOnly || rules.axisParallelOnly) && !AreSquare(a, b, tolerance)) return false;
  // Ranges from 0 to pi between the two downward directions, so lines may give 135 degrees where
  // one would read 45.
  const double angle = std::abs(std::atan2(a.Direction().Cross(b.Direction()), a.Direction().Dot(b.Direction())));
  return angle >= rules.minCrossingAngle && angle <= rules.maxCrossingAngle && PassesThrough(a, at, tolerance, rules) &&
         PassesThrough(b, at, tolerance, rules);
}

}  // namespace

std::deque<SweepSegment> BuildSweepSegments(std::span<const std::vector<WKSPoint>> lines, bool axisParallelOnly,
                                            double tolerance) {
  std::vector<Step> steps;
  for (size_t i = 0; i < lines.size(); ++i) AddSteps(lines[i], static_cast<int>(i), axisParallelOnly, tolerance, steps);
  SnapTogether(steps, &WKSPoint::x, tolerance);
  SnapTogether(steps, &WKSPoint::y, tolerance);

  std::deque<SweepSegment> segments;
  SweepSegment::End* previousEnd = nullptr;
  for (const Step& step : steps) {
    // Taken before the next segment is added; a deque leaves the addresses of its elements alone
    // when it grows at the end.
    const SweepSegment* previous = step.continues ? &segments.back() : nullptr;
    SweepSegment& segment = segments.emplace_back(SweepSegment{
        {step.start, step.isFirst, previous}, {step.end, step.isLast}, step.start.Distance(step.end), step.linkIndex});
    if (previous) previousEnd->neighbour = &segment;
    // A step from (0, 0) to (0, 5) is turned round, so its upper end is (0, 5).
    const bool reversed = step.end.y > step.start.y || (step.end.y == step.start.y && step.end.x < step.start.x);
    if (reversed) std::swap(segment.upper, segment.lower);
    // The end at which the line leaves this segment, looked up after the swap because the swap
    // exchanges the contents of the two ends.
    previousEnd = reversed ? &segment.upper : &segment.lower;
  }
  return segments;
}

bool IsSegmentEnd(const SweepSegment& segment, WKSPoint point, double tolerance) {
  return EqualPoints(segment.upper.at, point, tolerance) || EqualPoints(segment.lower.at, point, tolerance);
}

WKSPoint IntersectSegments(const SweepSegment& a, const SweepSegment& b, double tolerance, const CrossingRules* rules) {
  const double cross = a.Direction().Cross(b.Direction());
  if (std::abs(cross) < tolerance * std::max(a.length, b.length)) return WKSPoint::Empty();

  const WKSPoint between = b.upper.at - a.upper.at;
  // For a from (0, 10) to (0, 0) and b from (-5, 4) to (5, 4), cross is 100, t is 0.6 and u is
  // 0.5, which gives (0, 4).
  const double t = between.Cross(b.Direction()) / cross;
  const double u = between.Cross(a.Direction()) / cross;
  WKSPoint at = a.upper.at + a.Direction() * t;
  for (const auto& [segment, fraction] : {std::pair(&a, t), std::pair(&b, u)}) {
    // Measures how far the point lies beyond an end: a fraction of 1.02 on a length of 10 is 0.2
    // too far. Written as a negation so that NaN is refused too.
    if (!(std::abs(fraction - std::clamp(fraction, 0.0, 1.0)) * segment->length < tolerance)) return WKSPoint::Empty();
    // Free of rounding, which far from the origin can exceed the tolerance.
    if (segment->Direction().x == 0) at.x = segment->upper.at.x;
    if (segment->Direction().y == 0) at.y = segment->upper.at.y;
  }
  return !rules || IsCrossing(a, b, at, tolerance, *rules) ? at : WKSPoint::Empty();
}

}  // namespace tevrin
