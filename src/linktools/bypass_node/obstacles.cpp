#include "linktools/bypass_node/obstacles.h"

#include <tuple>

#include "tevrinlib/tolerance.h"

namespace tevrin::bypass {
namespace {

// How far a detour keeps from a box's centre, in diagonals of the box: at first, and more in each further round.
constexpr double kFirstClearance = 0.65;
constexpr double kClearanceStep = 0.1;
constexpr int kRounds = 15;
// A chord that passes the centre closer than this share of the box's longer side prefers neither side.
constexpr double kCentralShare = 0.1;

// A segment as a region of the index. The box around a long slanted one would meet much of the diagram.
class SegmentRegion {
 public:
  SegmentRegion(WKSPoint p, WKSPoint q, double margin)
      : bounds_(WKSEnvelope::Of(std::array{p, q})), start_(p), normal_((q - p).Unit().Perp(true)), margin_(margin) {}

  bool Intersects(const WKSEnvelope& box) const {
    if (!bounds_.Intersects(box)) return false;
    const double reach = (std::abs(normal_.x) * box.Width() + std::abs(normal_.y) * box.Height()) / 2;
    return std::abs(normal_.Dot(box.Centre() - start_)) <= reach + margin_;
  }

 private:
  WKSEnvelope bounds_;
  WKSPoint start_;
  WKSPoint normal_;
  double margin_;
};

// Ranked from left to right, then upward; of equal boxes the later comes first.
std::vector<NodeBox> RankedObstacles(std::vector<NodeBox> boxes, double tolerance) {
  std::erase_if(boxes, [&](const NodeBox& box) {
    return EqualPoints(box.envelope.LowerLeft(), box.envelope.UpperRight(), tolerance);
  });
  std::ranges::reverse(boxes);
  std::ranges::stable_sort(boxes, std::less(), [](const NodeBox& box) {
    return std::tuple(box.envelope.xMin, box.envelope.yMin, box.envelope.xMax, box.envelope.yMax);
  });
  int rank = 0;
  for (NodeBox& box : boxes) box.rank = rank++;
  return boxes;
}

WKSEnvelope ExtentOf(const std::vector<NodeBox>& boxes) {
  WKSEnvelope extent;
  for (const NodeBox& box : boxes) extent.Unite(box.envelope);
  return extent;
}

// Whether the endless line through a and b meets the segment from c to d, to five decimals of that segment.
bool LineCrossesSegment(WKSPoint a, WKSPoint b, WKSPoint c, WKSPoint d, double tolerance) {
  const double cross = (b - a).Cross(d - c);
  if (std::abs(cross) < tolerance) return false;
  const double hundredThousandths = std::trunc((b - a).Cross(a - c) / cross * 1e5);
  return hundredThousandths >= 0 && hundredThousandths <= 1e5;
}

}  // namespace

Obstacles::Obstacles(std::vector<NodeBox> boxes, double tolerance)
    : tolerance_(tolerance), boxes_(RankedObstacles(std::move(boxes), tolerance)), index_(ExtentOf(boxes_)) {
  for (NodeBox& box : boxes_) index_.Add(&box);
}

bool Obstacles::AreCrossedBy(std::span<const WKSPoint> path) const {
  for (size_t i = 1; i < path.size(); ++i) {
    const WKSPoint p = path[i - 1];
    const WKSPoint q = path[i];
    const auto isCrossed = [&](const NodeBox* box) {
      if (EqualPoints(p, path.front(), tolerance_) && box->envelope.Contains(path.front())) return false;
      if (EqualPoints(q, path.back(), tolerance_) && box->envelope.Contains(path.back())) return false;
      return IntersectSegmentWithBox(p, q, *box).has_value();
    };
    if (index_.AnyMeeting(SegmentRegion(p, q, tolerance_), isCrossed)) return true;
  }
  return false;
}

std::optional<Detour> Obstacles::FindDetour(WKSPoint linkEnd, WKSPoint p, WKSPoint q) const {
  const bool endsLink = EqualPoints(q, linkEnd, tolerance_);
  const auto nearness = [&](const NodeBox* box) {
    return std::pair(p.DistanceSquared(box->node->position), box->rank);
  };
  const NodeBox* nearest = nullptr;
  Chord nearestChord;
  index_.AnyMeeting(SegmentRegion(p, q, tolerance_), [&](const NodeBox* box) {
    if (box->envelope.Contains(p) || (endsLink && box->envelope.Contains(q))) return false;
    if (nearest && nearness(nearest) < nearness(box)) return false;
    if (const std::optional<Chord> chord = IntersectSegmentWithBox(p, q, *box)) {
      nearest = box;
      nearestChord = *chord;
    }
    return false;
  });
  return nearest ? ComputeDetour(p, q, nearestChord, *nearest) : std::nullopt;
}

std::optional<Obstacles::Chord> Obstacles::IntersectSegmentWithBox(WKSPoint p, WKSPoint q, const NodeBox& box) const {
  const auto [xMin, yMin, xMax, yMax] = box.envelope;
  const std::array<WKSPoint, 5> border = {{{xMin, yMin}, {xMin, yMax}, {xMax, yMax}, {xMax, yMin}, {xMin, yMin}}};
  const WKSPoint way = q - p;
  double first = 1;
  double last = 0;
  for (size_t i = 1; i < border.size(); ++i) {
    const WKSPoint edge = border[i] - border[i - 1];
    const WKSPoint toEdge = border[i - 1] - p;
    const double cross = way.Cross(edge);
    if (cross == 0) continue;
    const double alongSegment = toEdge.Cross(edge) / cross;
    const double alongEdge = toEdge.Cross(way) / cross;
    if (alongSegment >= 0 && alongSegment <= 1 && alongEdge >= 0 && alongEdge <= 1) {
      first = std::min(first, alongSegment);
      last = std::max(last, alongSegment);
    }
  }
  if (first > last) return std::nullopt;
  Chord chord = {p + first * way, p + last * way};
  // The squared length is held against the tolerance, not its square: a chord shorter than the root of the tolerance,
  // across a corner, counts as a touch.
  if (chord.entry.DistanceSquared(chord.exit) < tolerance_) chord.exit.SetEmpty();
  return chord;
}

std::optional<Detour> Obstacles::ComputeDetour(WKSPoint p, WKSPoint q, const Chord& chord, const NodeBox& box) const {
  const WKSPoint size = {box.envelope.Width(), box.envelope.Height()};
  const double diagonal = size.Norm();
  if (chord.exit.IsEmpty()) {
    const WKSPoint approach = chord.entry - p;
    const double length = approach.Norm();
    return Detour{p + std::max(kFirstClearance * length, length - kFirstClearance * diagonal) * approach.Unit(), false};
  }

  const WKSPoint centre = box.envelope.Centre();
  const WKSPoint toChord = (chord.entry + chord.exit) * 0.5 - centre;
  const double central = kCentralShare * std::max(size.x, size.y);
  const WKSPoint outward = (toChord.NormSquared() < central * central ? (q - p).Perp(false) : toChord).Unit();
  double clearance = kFirstClearance;
  for (int round = 0; round < kRounds; ++round, clearance += kClearanceStep) {
    const WKSPoint nearSide = centre + clearance * diagonal * outward;
    const WKSPoint farSide = centre - clearance * diagonal * outward;
    const bool isNearUsable = IsUsable(p, nearSide);
    if (IsUsable(p, farSide) &&
        (!isNearUsable || CountEndSegmentCrossings(box, p, farSide) < CountEndSegmentCrossings(box, p, nearSide))) {
      return Detour{farSide, true};
    }
    if (isNearUsable) return Detour{nearSide, true};
  }
  return std::nullopt;
}

// A point inside a box will not do: the next segment would start in that box, and so never be led round it.
bool Obstacles::IsUsable(WKSPoint p, WKSPoint candidate) const {
  return candidate.IsFinite() && !EqualPoints(candidate, p, tolerance_) &&
         !index_.AnyMeeting(WKSEnvelope::Around(candidate, 0, 0), [](const NodeBox*) { return true; }) &&
         IsSegmentClear(p, candidate);
}

// A segment may leave a box or touch one, but not pass through.
bool Obstacles::IsSegmentClear(WKSPoint p, WKSPoint q) const {
  return !index_.AnyMeeting(SegmentRegion(p, q, tolerance_), [&](const NodeBox* box) {
    const std::optional<Chord> chord = IntersectSegmentWithBox(p, q, *box);
    return chord && !chord->exit.IsEmpty();
  });
}

// How many of the node's own links the line through p and q meets next to the node. A link that has been rerouted holds
// only its inner vertices, and counts with the first stretch between those.
int Obstacles::CountEndSegmentCrossings(const NodeBox& box, WKSPoint p, WKSPoint q) const {
  int count = 0;
  for (const AlgTevLink* link : box.node->outLinks) {
    const VertexList& points = link->vertices;
    count += points.size() >= 2 && LineCrossesSegment(p, q, points[0], points[1], tolerance_);
  }
  for (const AlgTevLink* link : box.node->inLinks) {
    const VertexList& points = link->vertices;
    count += points.size() >= 2 && LineCrossesSegment(p, q, points[points.size() - 2], points.back(), tolerance_);
  }
  return count;
}

}  // namespace tevrin::bypass
