#include "overlapping/path_projection.h"

#include "overlapping/curve_ends.h"
#include "overlapping/refinement.h"

namespace tevrin::corridors {
namespace {

// A buffer reaches a little past the place where two lines part. That place is better told by a vertex close by: one of
// the stretch itself, or else one of the partner.
std::optional<WKSPoint> AdjustedEnd(const Curve& stretch, Side side, const Curve& piece, const Curve& partner,
                                    const Settings& settings) {
  const WKSPoint end = stretch.PointAt(side);
  if (end == piece.PointAt(side)) return end;
  if (InwardDirection(stretch, side).Norm() <= settings.ShortLimit()) return VertexFrom(stretch, side, 1);
  const std::span<const WKSPoint> vertices = partner.Points();
  const auto nearest = std::ranges::min_element(vertices, {}, [&](WKSPoint vertex) { return vertex.Distance(end); });
  if (nearest == vertices.begin() || nearest->Distance(end) > settings.ShortLimit()) return end;
  const auto place = stretch.ProjectPoint(*nearest);
  return place ? std::optional(place->at) : std::nullopt;
}

// No remainder is left that would be too short for a corridor.
double SnappedFraction(double fraction, double length, const Settings& settings) {
  if (fraction < 0.5 && fraction * length <= settings.ShortLimit()) return 0;
  if (fraction > 0.5 && (1 - fraction) * length <= settings.ShortLimit()) return 1;
  return fraction;
}

struct ProjectedStretch {
  Range range;
  WKSPoint chord;  // from its start to its end
};

std::optional<ProjectedStretch> ProjectStretchOnPiece(const Curve& stretch, const Curve& piece, const Curve& partner,
                                                      Overlap overlap, const Settings& settings) {
  if (stretch.Points().size() < 2 || piece.Points().size() < 2 || partner.Points().size() < 2) return {};
  // A whole piece has its own ends, and they need not be asked of the host where it can place them nowhere else.
  if (stretch.Shape() == piece.Shape()) {
    if (const std::optional<Range> whole = WholeRangeOf(piece, settings)) {
      return ProjectedStretch{*whole, piece.ToPoint() - piece.FromPoint()};
    }
  }
  PerSide<WKSPoint> ends;
  Range range;
  for (const Side side : kSides) {
    const auto end = AdjustedEnd(stretch, side, piece, partner, settings);
    const auto place = end ? piece.ProjectPoint(*end) : std::nullopt;
    if (!place) return {};
    ends[side] = *end;
    range[side] = SnappedFraction(place->ratio, piece.Length(), settings);
  }
  if (range.start == range.end || (overlap == Overlap::WholeOnly && !range.IsWhole())) return {};
  return ProjectedStretch{range, ends.end - ends.start};
}

OverlapInterval Orient(const ProjectedStretch& a, const ProjectedStretch& b) {
  OverlapInterval interval = {a.range, b.range};
  const bool areOpposed = a.chord.Dot(b.chord) < 0;
  if (a.range.IsReversed()) std::swap(interval.onA.start, interval.onA.end);
  if (a.range.IsReversed() != areOpposed) std::swap(interval.onB.start, interval.onB.end);
  return interval;
}

// The group of B at the given fraction of it, provided that the interval reaches this side of A.
EndGroup* GroupFacing(Side side, const OverlapInterval& interval, const Corridor& b, double fractionOfB) {
  return interval.onA[side] == FractionAt(side) ? b.groups.AtFraction(fractionOfB) : nullptr;
}

// A and B are being worked on, so neither may be among the corridors that make way.
bool MakeWayForMerges(const OverlapInterval& interval, const Corridor& a, const Corridor& b) {
  PerSide<EndGroup*> facing;
  for (const Side side : kSides) {
    EndGroup* group = GroupFacing(side, interval, b, interval.onB[side]);
    if (!group || group == a.groups[side]) continue;
    if (a.Joins(a.groups[side], group) || b.Joins(a.groups[side], group)) return false;
    facing[side] = group;
  }
  return std::ranges::all_of(
      kSides, [&](Side side) { return !facing[side] || DissolveCorridorsBetween(*a.groups[side], *facing[side]); });
}

// One end of the interval lies at a group on A, and its other end at the same group on B.
bool SharesEndsCrosswise(const OverlapInterval& interval, const Corridor& a, const Corridor& b) {
  return std::ranges::any_of(kSides, [&](Side side) {
    return GroupFacing(side, interval, b, interval.onB[Opposite(side)]) == a.groups[side];
  });
}

// A link does not run beside itself, nor beside a link that leaves from the node at which it arrives.
bool CanChainCorridors(const Corridor& a, const Corridor& b, bool areOpposed) {
  for (const auto& p : a.pieces) {
    for (const auto& q : b.pieces) {
      if (p->path == q->path) return false;
      for (const Side side : kSides) {
        const LinkEnd* end = p->LinkEndAt(side);
        if (end && end == q->LinkEndAt(areOpposed ? side : Opposite(side))) return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<Range> WholeRangeOf(const Curve& piece, const Settings& settings) {
  const std::span<const WKSPoint> points = piece.Points();
  if (points.size() < 2 || !(piece.Length() > 0)) return {};
  double largest = 0;
  for (const WKSPoint point : points) largest = std::max({largest, std::abs(point.x), std::abs(point.y)});
  // Far above the host's rounding of where a point lies, and of its distance.
  const double apart = 1e-6 * settings.workingWidth + 1e-9 * largest;
  // The end segments hold their own ends; every other segment must keep clear of both, and the end segments of each
  // other's end.
  const WKSPoint start = points.front();
  const WKSPoint end = points.back();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const bool isFirst = i == 0;
    const bool isLast = i + 2 == points.size();
    if (!(points[i] != points[i + 1])) return {};
    if (!isFirst && !(start.DistanceToSegment(points[i], points[i + 1]) > apart)) return {};
    if (!isLast && !(end.DistanceToSegment(points[i], points[i + 1]) > apart)) return {};
  }
  return Range{{0, 1}};
}

std::optional<OverlapInterval> RecordOverlapInterval(const PiecePair& pair, const Curve& stretchA,
                                                     const Curve& stretchB, Overlap overlap, const Settings& settings) {
  const auto onA = ProjectStretchOnPiece(stretchA, pair.a.geometry, pair.b.geometry, overlap, settings);
  const auto onB = ProjectStretchOnPiece(stretchB, pair.b.geometry, pair.a.geometry, overlap, settings);
  if (!onA || !onB) return {};
  const OverlapInterval interval = Orient(*onA, *onB);
  const Corridor& a = *pair.a.corridor;
  const Corridor& b = *pair.b.corridor;
  if (!MakeWayForMerges(interval, a, b) || SharesEndsCrosswise(interval, a, b)) return {};
  if (!CanChainCorridors(a, b, interval.onB.IsReversed())) return {};
  return interval;
}

}  // namespace tevrin::corridors
