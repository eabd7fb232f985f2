/*
 * Works out where the links of a group run beside their common path. ComputeEndStub comes first,
 * as it also rids the path of short segments; its stub and the offset from OffsetInGroup then go
 * into StrandAlong, which shifts each segment sideways and joins the shifted lines at their
 * corners.
 */
#include "linktools/separate_overlapping_links/strands.h"

#include <algorithm>

namespace tevrin::separation {
namespace {

// The offset lines of a hairpin meet very far out, so a corner slides at most this many offsets along its segment.
constexpr double kMitreLimit = 10.0;

double SegmentLength(const Path& path, size_t segment) { return path[segment].Distance(path[segment + 1]); }

// The answer is added to an index as 0 or 1 and so picks which end of the segment is erased. The
// first segment loses its far point and the last its near one, which keeps the path's ends.
bool MergesWithNext(const Path& path, size_t segment) {
  if (segment == 0) return true;
  return segment + 2 < path.size() && SegmentLength(path, segment + 1) <= SegmentLength(path, segment - 1);
}

// A segment, moved sideways. The direction is a unit vector.
struct OffsetLine {
  WKSPoint start;
  WKSPoint direction;
};

OffsetLine OffsetLineOf(const Path& path, size_t segment, double offset) {
  const WKSPoint direction = (path[segment + 1] - path[segment]).Unit();
  return {path[segment] + offset * direction.Perp(true), direction};
}

WKSPoint Corner(const OffsetLine& before, const OffsetLine& after, double longestSlide, double tolerance) {
  const double cross = after.direction.Cross(before.direction);
  // The cross product is the sine of the turn. Near zero the lines are almost parallel and have no
  // usable meeting point.
  if (std::abs(cross) < tolerance) return after.start;
  // For the path (0,0), (10,0), (10,10) and offset 2, the second line starts at (8,0) and slides
  // by 2 to the corner (8,2).
  const double slide = before.direction.Cross(after.start - before.start) / cross;
  return after.start + std::clamp(slide, -longestSlide, longestSlide) * after.direction;
}

}  // namespace

void RemoveShortSegments(Path& path, double minLength) {
  for (size_t sizeBefore = 0; path.size() > 2 && path.size() != sizeBefore;) {
    sizeBefore = path.size();
    for (size_t segment = 0; segment + 1 < path.size(); ++segment) {
      // A merged segment may still be too short, hence the repeated passes. With more than two
      // points at the start of a pass, at least two remain.
      if (SegmentLength(path, segment) < minLength) path.erase(path.begin() + segment + MergesWithNext(path, segment));
    }
  }
}

double ComputeEndStub(Path& path, double gap) {
  RemoveShortSegments(path, gap);
  const double shorterEnd = std::min(SegmentLength(path, 0), SegmentLength(path, path.size() - 2));
  // Each end segment carries one stub here: with a gap of 10 and a shorter end of 12, the stub is
  // 6.
  if (path.size() > 2) return shorterEnd < 2 * gap ? shorterEnd / 2 : gap;
  if (shorterEnd < gap) return 0;
  // Both stubs share the single segment, so a third each leaves room between them: 24 long with a
  // gap of 10 gives 8.
  return shorterEnd < 3 * gap ? shorterEnd / 3 : gap;
}

double OffsetInGroup(int index, int groupSize, double gap) {
  // Three links get 0, +gap and -gap; four get +0.5, -0.5, +1.5 and -1.5 gaps, so neighbours are
  // one gap apart.
  const bool isLeft = index % 2 == groupSize % 2;
  return (isLeft ? index + 1 : -index) * gap / 2;
}

std::vector<WKSPoint> StrandAlong(const Path& path, double offset, double stub, double tolerance) {
  OffsetLine line = OffsetLineOf(path, 0, offset);
  std::vector<WKSPoint> strand = {line.start + stub * line.direction};
  for (size_t segment = 1; segment + 1 < path.size(); ++segment) {
    // So short a segment gives no reliable direction; the line before it is kept and meets the
    // next usable one.
    if (SegmentLength(path, segment) < tolerance) continue;
    const OffsetLine next = OffsetLineOf(path, segment, offset);
    strand.push_back(Corner(line, next, kMitreLimit * std::abs(offset), tolerance));
    line = next;
  }
  strand.push_back(path.back() - stub * line.direction + offset * line.direction.Perp(true));
  return strand;
}

}  // namespace tevrin::separation
