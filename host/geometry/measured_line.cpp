/*
 * Turns points into segments that know their distance along the whole line, with a binary tree of
 * boxes over them that lets a search skip far segments. Measure builds both, and the lookups need
 * at least one segment from it. Distances run on from part to part without counting the gaps, so a
 * single number names a place in any part. Nearest finds a segment through the tree and then works
 * out foot and side; Extract cuts a stretch back out into flat lists of points.
 */
#include "host/geometry/measured_line.h"

#include <bit>

namespace tevrin::host {
namespace {

double DistanceToBox(WKSPoint point, const WKSEnvelope& box) {
  if (box.IsEmpty()) return std::numeric_limits<double>::infinity();
  // Clamping gives the closest point of the box, so nothing inside the box can be nearer than
  // this.
  return point.Distance({std::clamp(point.x, box.xMin, box.xMax), std::clamp(point.y, box.yMin, box.yMax)});
}

bool Straddles(const Segment& segment, const Segment& line) {
  const WKSPoint direction = line.to - line.from;
  // Looks only at the sides of the endless line, so two segments cross only if each straddles the
  // other. An end exactly on the line counts with the left side.
  return (direction.Cross(segment.from - line.from) < 0) != (direction.Cross(segment.to - line.from) < 0);
}

// A query within the noise of its foot lies on the line, and on neither side.
Foot MakeFoot(WKSPoint query, WKSPoint at, double along, WKSPoint heading, double noise) {
  const double distance = query.Distance(at);
  if (distance <= noise) return {at, along, 0, false};
  // The cross product is negative to the right of the heading: heading (1, 0) with the query 2
  // below its foot gives -2, hence true.
  return {at, along, distance, heading.Cross(query - at) < -noise};
}

}  // namespace

void FlatParts::Reverse() {
  std::ranges::reverse(points);
  // Starts are mirrored and then put in ascending order: 7 points with later parts at 3 and 5 give
  // 4 and 2, then 2 and 4.
  for (size_t& start : laterParts) start = points.size() - start;
  std::ranges::reverse(laterParts);
}

Paths FlatParts::ToPaths() const {
  Paths paths;
  paths.reserve(laterParts.size() + 1);
  for (size_t part = 0, begin = 0; begin < points.size(); ++part) {
    const size_t end = part < laterParts.size() ? laterParts[part] : points.size();
    paths.emplace_back(points.begin() + static_cast<ptrdiff_t>(begin), points.begin() + static_cast<ptrdiff_t>(end));
    begin = end;
  }
  return paths;
}

// Gives the stretch in distances along this line, not along the other. If this runs from (0, 0) to
// (10, 0) with start 100 and the other from (4, 0) to (20, 0), the ends that touch lie at 110 and
// 104, and the contact is 104 to 110.
std::optional<Stretch> Segment::Contact(const Segment& other) const {
  const double noise = RoundingNoise({from, to, other.from, other.to});
  std::optional<Stretch> contact;
  const auto touchAt = [&](WKSPoint end, const Segment& touched) {
    // Written as a negation so that a NaN distance counts as no touch.
    if (!(end.DistanceToSegment(touched.from, touched.to) <= noise)) return;
    const double along = Locate(end);
    contact = contact ? Stretch{std::min(contact->from, along), std::max(contact->to, along)} : Stretch{along, along};
  };
  touchAt(from, other);
  touchAt(to, other);
  touchAt(other.from, *this);
  touchAt(other.to, *this);
  if (contact || !Straddles(*this, other) || !Straddles(other, *this)) return contact;

  const WKSPoint across = other.to - other.from;
  // The quotient is the share of this segment before the crossing. From (0, 0) to (10, 0) with
  // start 100, crossed by (4, -3) to (4, 5), it is 32 / 80, which gives 104.
  const double along = start + length * (other.from - from).Cross(across) / (to - from).Cross(across);
  // Segments of one straight line may seem to straddle each other, however far apart they are.
  const double slack = 4 * (noise + RoundingNoise({{End(), 0}}));
  if (!(along >= start && along <= End() && PointAt(along).DistanceToSegment(other.from, other.to) <= slack)) return {};
  return Stretch{along, along};
}

void MeasuredLine::Measure(std::span<const WKSPoint> points, std::span<const size_t> laterParts) {
  segments_.clear();
  segments_.reserve(std::max<size_t>(points.size(), 1));
  for (size_t part = 0, begin = 0; begin < points.size(); ++part) {
    const size_t end = part < laterParts.size() ? laterParts[part] : points.size();
    for (size_t i = begin + 1; i < end; ++i) {
      const double length = points[i].Distance(points[i - 1]);
      // Repeated points add no segment, so directions stay defined. The start is the length so
      // far, and no segment bridges two parts.
      if (length != 0) segments_.push_back({points[i - 1], points[i], Length(), length, part});
    }
    begin = end;
  }
  // When all points coincide, one segment without length stands for them, so that lookups still
  // find a place.
  if (IsEmpty() && !points.empty()) segments_.push_back({points[0], points[0]});

  // The tree lies in one array: the root is 1, the children of n are 2n and 2n + 1. Five segments
  // put the first leaf at 8, with leaves 13 to 15 left empty.
  firstLeaf_ = std::bit_ceil(segments_.size());
  boxes_.assign(2 * firstLeaf_, WKSEnvelope());
  std::ranges::transform(segments_, boxes_.begin() + firstLeaf_, &Segment::Box);
  // Running backwards completes each node before it is merged into its parent.
  for (size_t node = boxes_.size() - 1; node > 1; --node) boxes_[node / 2].Unite(boxes_[node]);
}

void MeasuredLine::Forget() {
  // Lines of a few blocks; the room of longer ones goes back.
  constexpr size_t kLongestKept = 64;
  // Clearing keeps the capacity for the next Measure, which has to come before any further lookup.
  segments_.clear();
  boxes_.clear();
  firstLeaf_ = 1;
  if (segments_.capacity() > kLongestKept) {
    segments_.shrink_to_fit();
    boxes_.shrink_to_fit();
  }
}

const Segment& MeasuredLine::SegmentAt(double along) const {
  // Leaving the last segment out of the search makes it the answer for anything beyond the end. A
  // place on a join belongs to the earlier segment: with ends at 5 and 8, 5 gives the first and 6
  // the second.
  return *std::ranges::lower_bound(segments_.begin(), segments_.end() - 1, along, {}, &Segment::End);
}

Paths MeasuredLine::Extract(Stretch stretch) const {
  FlatParts parts;
  Extract(stretch, parts);
  return parts.ToPaths();
}

void MeasuredLine::Extract(Stretch stretch, FlatParts& parts) const {
  const Segment* first = &SegmentAt(stretch.from);
  const Segment* last = &SegmentAt(stretch.to);
  // Room for the points of this stretch, and for those of later ones as the list grows.
  if (const size_t most = parts.points.size() + (last - first) + 2; most > parts.points.capacity()) {
    parts.points.reserve(std::max(most, 2 * parts.points.capacity()));
  }
  bool started = false;
  size_t part = 0;
  for (const Segment* segment = first; segment <= last; ++segment) {
    const WKSPoint from = segment == first ? segment->PointAt(stretch.from) : segment->from;
    const WKSPoint to = segment == last ? segment->PointAt(stretch.to) : segment->to;
    // A stretch that starts on a join begins with an empty piece of the earlier segment. Dropping
    // it avoids a repeated point, or a stray part where the join lies between parts.
    if (from == to) continue;
    if (!started || segment->part != part) parts.StartPart(from);
    parts.points.push_back(to);
    started = true;
    part = segment->part;
  }
  if (started) return;
  // A stretch without length still gives a part of two equal points.
  const WKSPoint at = first->PointAt(stretch.from);
  parts.StartPart(at);
  parts.points.push_back(at);
}

Foot MeasuredLine::Nearest(WKSPoint query, CurveExtension extension) const {
  Candidate best;
  FindNearestSegment(query, 1, best);
  const Segment& segment = segments_[best.segment];
  const double noise = RoundingNoise({query, segment.from, segment.to, {Length(), 0}});
  const double along = segment.Locate(query);
  const WKSPoint at = segment.PointAt(along);
  // At a segment's end the stored distance replaces the calculated one, so that the comparison
  // with endAlong below can be exact.
  Foot foot = MakeFoot(query, at,
                       at == segment.from ? segment.start
                       : at == segment.to ? segment.End()
                                          : along,
                       HeadingAt(best.segment, at), noise);

  const auto tryTangent = [&](CurveExtension tangent, WKSPoint end, double endAlong, WKSPoint heading, double outward) {
    if (extension != tangent && extension != CurveExtension::BothTangents) return;
    const double reach = (query - end).Dot(heading);
    // Goes on only if the query lies beyond the end. For a start at (0, 0) heading (1, 0) and a
    // query at (-3, 4), reach is -3: the foot is (-3, 0), at -3 along and 4 away instead of 5.
    if (reach * outward <= noise) return;
    const Foot beyond = MakeFoot(query, end + heading * reach, endAlong + reach, heading, noise);
    if (beyond.distance < foot.distance - noise || foot.along == endAlong) foot = beyond;
  };
  tryTangent(CurveExtension::StartTangent, segments_.front().from, 0, segments_.front().Direction(), -1);
  tryTangent(CurveExtension::EndTangent, segments_.back().to, Length(), segments_.back().Direction(), 1);
  return foot;
}

// NOLINTNEXTLINE(misc-no-recursion): the tree of boxes is balanced
void MeasuredLine::FindNearestSegment(WKSPoint query, size_t node, Candidate& best) const {
  // A box exactly as far as the best is still searched, because it may hold an earlier segment at
  // the same distance.
  if (boxes_[node].IsEmpty() || DistanceToBox(query, boxes_[node]) > best.distance) return;
  if (node >= firstLeaf_) {
    const size_t index = node - firstLeaf_;
    const double distance = query.DistanceToSegment(segments_[index].from, segments_[index].to);
    // Both segments at a corner can be equally near; the lower index wins, whatever the order of
    // the search.
    if (distance < best.distance || (distance == best.distance && index < best.segment)) best = {index, distance};
    return;
  }
  // Taking the nearer child first shrinks the best distance early, so the other can often be
  // skipped. Siblings differ in the last bit, as 6 and 7 do, hence the exclusive or.
  const size_t nearer =
      2 * node + (DistanceToBox(query, boxes_[2 * node + 1]) < DistanceToBox(query, boxes_[2 * node]));
  FindNearestSegment(query, nearer, best);
  FindNearestSegment(query, nearer ^ 1, best);
}

// At a corner neither segment alone tells left from right, but the sum of their directions does.
WKSPoint MeasuredLine::HeadingAt(size_t segment, WKSPoint foot) const {
  WKSPoint heading = segments_[segment].Direction();
  if (segment > 0 && segments_[segment - 1].to == foot) heading += segments_[segment - 1].Direction();
  if (segment + 1 < segments_.size() && segments_[segment + 1].from == foot) {
    heading += segments_[segment + 1].Direction();
  }
  // At a corner from (1, 0) into (0, 1) the sum is (1, 1); a query offset by (1, -1) gives a cross
  // product of -2 and lies to the right.
  return heading;
}

}  // namespace tevrin::host
