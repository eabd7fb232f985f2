/*
 * Cuts, smooths and trims corridor centre lines, then reads each line's end points and directions
 * back off it. CutCorridorsAtGroup drives the work: it places the group's centre, clips each
 * corridor at one square around it and passes the result to FinishCorridorCentre. Changes to a
 * line go through SetCentre, so a failed curve never replaces a usable one.
 */
#include "overlapping/centre_line.h"

#include "overlapping/curve_ends.h"

namespace tevrin::corridors {
namespace {

void SetCentre(Corridor& corridor, const Curve& centre) {
  if (centre) corridor.centre = centre;
}

// A link that runs alone to a node of its own keeps its last segment, however short.
bool MayTrim(const Corridor& corridor, Side side) {
  if (corridor.pieces.size() > 1 || corridor.groups[side]->ends.empty()) return true;
  const LinkEnd* end = corridor.pieces.front()->LinkEndAt(side);
  return end && end->paths.size() > 1;
}

void TrimShortEnd(Corridor& corridor, Side side, double shortest) {
  const Curve& centre = corridor.centre;
  // Two points are a single segment, and dropping it would leave no line.
  if (centre.Points().size() < 3 || !MayTrim(corridor, side)) return;
  const auto segmentLength = [&](size_t k) {
    return VertexFrom(centre, side, k).Distance(VertexFrom(centre, side, k + 1));
  };
  // Only a lone short segment goes. With a limit of 5, end lengths 3 and 8 lose the 3, but 3 and 4
  // stay, as the next segment would give no better direction.
  if (segmentLength(0) > shortest || segmentLength(1) <= shortest) return;
  // Of four points, the start side keeps 1 to 3 and the end side 0 to 2.
  SetCentre(corridor, centre.WithPoints(centre.Points().subspan(side == Side::Start, centre.Points().size() - 1)));
}

void ComputeGroupCentre(EndGroup& group, Cut cut) {
  if (cut == Cut::First && !group.ends.empty()) {
    group.centre = group.ends.front()->original;
    return;
  }
  WKSPoint sum;
  // Reads the stored ends, so ComputeCorridorEnds must have run for each corridor before. The
  // caller rules out a group without corridors, which would divide by zero.
  for (const Corridor* corridor : group.corridors) sum += corridor->ends[corridor->SideAt(&group)].point;
  group.centre = sum / static_cast<double>(group.corridors.size());
}

// Of the parts that a square leaves of a line, the longest goes on and stubs are dropped. But a line may pass the group
// again further on, and must not lose the long part behind that.
Curve WithoutStubs(const std::vector<Curve>& parts, const Settings& settings) {
  const auto longest = std::ranges::max_element(parts, {}, &Curve::Length);
  std::vector<WKSPoint> points;
  for (auto part = parts.begin(); part != parts.end(); ++part) {
    if (part != longest && part->Length() <= settings.LongLimit()) continue;
    points.insert(points.end(), part->Points().begin(), part->Points().end());
  }
  // The longest part is always kept, so an equal count means that nothing was joined to it.
  return points.size() == longest->Points().size() ? *longest : longest->WithPoints(points);
}

// False when the host fails.
bool ClipCentreAtGroup(Corridor& corridor, const WKSEnvelope& square, const Settings& settings) {
  if (corridor.centreLength <= 2 * settings.workingWidth) return true;
  const Curve inside = corridor.centre.ClippedTo(square);
  // An empty result may be a line that misses the square, which is fine, or a failure; the cast
  // tells them apart.
  if (inside.IsEmpty()) return static_cast<bool>(inside);
  const auto rest = corridor.centre.Without(inside).Parts();
  // No parts left means the square covers the whole line, which then stays uncut.
  if (!rest || rest->empty()) return rest.has_value();
  SetCentre(corridor, WithoutStubs(*rest, settings));

  const double widest = std::max(std::abs(corridor.pieces.front()->offset), std::abs(corridor.pieces.back()->offset));
  // Offsets of -4 and 6 give a detail of 0.6.
  if (const double detail = 0.1 * (widest == 0 ? settings.gap : widest); detail > settings.tolerance) {
    GeneraliseCentre(corridor, detail);
  }
  corridor.centreLength = corridor.centre.Length();
  return true;
}

}  // namespace

void ComputeCorridorEnds(Corridor& corridor) {
  if (corridor.centre.Points().size() < 2) return;
  for (const Side side : kSides) {
    corridor.ends[side] = {corridor.centre.PointAt(side), InwardDirection(corridor.centre, side)};
  }
}

void SetCentreFromPiece(Corridor& corridor, const PathPiece& piece) { SetCentre(corridor, piece.geometry); }

void GeneraliseCentre(Corridor& corridor, double maxOffset) {
  if (corridor.centre.Points().size() > 2) SetCentre(corridor, corridor.centre.Generalized(maxOffset));
}

void FinishCorridorCentre(Corridor& corridor, double shortestEnd, const Settings& settings) {
  if (const double detail = 0.1 * settings.gap; detail > settings.tolerance) GeneraliseCentre(corridor, detail);
  for (const Side side : kSides) TrimShortEnd(corridor, side, shortestEnd);
  // Comes last, as smoothing and trimming both move the ends.
  ComputeCorridorEnds(corridor);
}

void CutCorridorsAtGroup(EndGroup& group, Cut cut, const Settings& settings) {
  if (group.corridors.empty()) return;
  ComputeGroupCentre(group, cut);
  // The centre is already set here, even where a lone corridor is left uncut.
  if (group.corridors.size() == 1 && (cut == Cut::Second || group.corridors.front()->pieces.size() < 2)) return;
  const WKSEnvelope square = WKSEnvelope::Around(group.centre, 2 * settings.workingWidth, 2 * settings.workingWidth);
  for (Corridor* corridor : group.corridors) {
    if (ClipCentreAtGroup(*corridor, square, settings))
      FinishCorridorCentre(*corridor, settings.workingWidth, settings);
  }
}

}  // namespace tevrin::corridors
