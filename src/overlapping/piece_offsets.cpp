#include "overlapping/piece_offsets.h"

#include <numbers>

#include "overlapping/centre_line.h"

namespace tevrin::corridors {
namespace {

// The shift that a corridor wants at each side; none where it has not been aligned.
using EndShifts = PerSide<std::optional<double>>;
using ShiftTable = std::unordered_map<const Corridor*, EndShifts>;

// The two neighbours on its path of a piece that does not end in the group on this side.
std::array<const PathPiece*, 2> NeighboursPast(const PathPiece& piece, Side side) {
  const LinkEnd* end = piece.LinkEndAt(side);
  if (end && end->group == piece.corridor->groups[side]) return {};
  return {piece.Towards(Side::Start), piece.Towards(Side::End)};
}

// The first corridor of the group in which a piece goes on with a turn of less than 60 degrees.
const Corridor* StraightContinuation(const Corridor& corridor, Side side, const GroupAngles& angles) {
  const Corridor* first = nullptr;
  size_t firstRank = std::numeric_limits<size_t>::max();
  for (const auto& piece : corridor.pieces) {
    for (const PathPiece* neighbour : NeighboursPast(*piece, side)) {
      const auto exit = neighbour ? angles.NeighbourAngle(corridor, side, *neighbour->corridor) : std::nullopt;
      if (!exit || std::abs(exit->angle) >= std::numbers::pi / 3 || exit->rank >= firstRank) continue;
      first = neighbour->corridor;
      firstRank = exit->rank;
    }
  }
  return first;
}

// How far, on average, the pieces that go on lie to the right of their continuations. The sense is -1 when the two
// corridors run opposite ways.
double MeanStep(const Corridor& corridor, Side side, const Corridor& next, double sense) {
  double sum = 0;
  int count = 0;
  for (const auto& piece : corridor.pieces) {
    for (const PathPiece* neighbour : NeighboursPast(*piece, side)) {
      if (!neighbour || neighbour->corridor != &next) continue;
      sum += piece->offset - sense * neighbour->offset;
      ++count;
      break;
    }
  }
  return sum / count;
}

// Two corridors meet halfway, unless one of them has been aligned with a third.
void AlignShiftsAtGroup(const EndGroup& group, const GroupAngles& angles, ShiftTable& shifts) {
  for (const Corridor* corridor : group.corridors) {
    const Side side = corridor->SideAt(&group);
    std::optional<double>& own = shifts[corridor][side];
    const Corridor* next = own ? nullptr : StraightContinuation(*corridor, side, angles);
    if (!next) continue;
    const double sense = next->SideAt(&group) == side ? -1 : 1;
    const double step = MeanStep(*corridor, side, *next, sense);
    std::optional<double>& theirs = shifts[next][next->SideAt(&group)];
    own = theirs ? -step : -step * 0.5;
    if (!theirs) theirs = sense * step * 0.5;
  }
}

void ApplyMeanEndShift(Corridor& corridor, const EndShifts& shifts, double tolerance) {
  const double sum = shifts.start.value_or(0) + shifts.end.value_or(0);
  const double mean = shifts.start && shifts.end ? sum / 2 : sum;
  if (std::abs(mean) <= tolerance) return;
  for (const auto& piece : corridor.pieces) piece->offset += mean;
}

// A piece that cannot be moved stays where it lies.
void OffsetPiece(PathPiece& piece, const Curve& centre) {
  if (!piece.geometry) return;
  if (const Curve moved = centre.Offset(piece.offset)) piece.geometry = moved;
  if (piece.range.IsReversed()) piece.geometry = piece.geometry.Reversed();
}

}  // namespace

void AlignCorridors(CorridorNetwork& network, const GroupAngles& angles, CancelPoller& cancel) {
  ShiftTable shifts;
  for (const EndGroup* group : network.Groups()) {
    if (!cancel.Poll()) return;
    AlignShiftsAtGroup(*group, angles, shifts);
  }
  for (Corridor* corridor : network.Corridors()) {
    ApplyMeanEndShift(*corridor, shifts[corridor], network.settings.tolerance);
  }
}

void GeneraliseCentreAndOffsetPieces(Corridor& corridor, double gap) {
  GeneraliseCentre(corridor, gap);
  for (const auto& piece : corridor.pieces) OffsetPiece(*piece, corridor.centre);
}

}  // namespace tevrin::corridors
