#include "overlapping/refinement.h"

#include "overlapping/centre_line.h"

namespace tevrin::corridors {
namespace {

bool AreaContainsCentre(const Corridor& a, const Corridor& b) { return a.area.Contains(b.centre); }

// A short corridor lies inside the two ends of any twin, however far that one goes round.
bool GoesFarRound(const Corridor& corridor, const Corridor& twin, const Settings& settings) {
  return corridor.centre.Length() - twin.area.Clip(corridor.centre).Length() > 2 * settings.LongLimit();
}

void ReversePieceChain(Corridor& corridor) {
  for (const auto& piece : corridor.pieces) {
    std::swap(piece->range.start, piece->range.end);
    piece->geometry = piece->geometry.Reversed();
  }
}

void MergeIfParallel(Corridor& merged, Corridor& keeper, const Settings& settings) {
  if (!merged.area.Intersects(keeper.area)) return;
  if (!AreaContainsCentre(merged, keeper) && !AreaContainsCentre(keeper, merged)) return;
  if (GoesFarRound(merged, keeper, settings) || GoesFarRound(keeper, merged, settings)) return;
  if (merged.groups.start != keeper.groups.start) ReversePieceChain(merged);
  for (auto& piece : merged.pieces) {
    piece->corridor = &keeper;
    keeper.pieces.push_back(std::move(piece));
  }
  merged.pieces.clear();
  RemoveCorridor(merged);
}

// The fraction at which a piece ends towards one side of its path.
double& FractionTowards(PathPiece& piece, Side pathSide) { return piece.range[piece.PathSideBeyond(pathSide)]; }

bool AllGoOnIn(const Corridor& corridor, Side side, const Corridor& next) {
  return std::ranges::all_of(corridor.pieces, [&](const auto& piece) {
    const PathPiece* beyond = piece->Beyond(side);
    return beyond && beyond->corridor == &next;
  });
}

// The keeper grows, at its side in the group, over the absorbed corridor to that one's far group.
bool Absorb(Corridor& keeper, Corridor& absorbed, EndGroup& group) {
  if (&keeper == &absorbed || keeper.pieces.size() != absorbed.pieces.size()) return false;
  const auto canGrowAt = [&](Side side) { return keeper.groups[side] == &group && AllGoOnIn(keeper, side, absorbed); };
  const Side side = canGrowAt(Side::End) ? Side::End : Side::Start;
  if (!canGrowAt(side)) return false;

  keeper.groups[side] = absorbed.groups[Opposite(absorbed.SideAt(&group))];
  AddCorridorToGroup(*keeper.groups[side], keeper);
  if (!keeper.Touches(&group)) std::erase(group.corridors, &keeper);
  for (const auto& piece : keeper.pieces) {
    piece->range[side] = FractionTowards(*piece->Beyond(side), piece->PathSideBeyond(side));
    piece->geometry = piece->path->course.Subcurve(piece->range.start, piece->range.end);
  }
  SetCentreFromPiece(keeper, *keeper.pieces.front());
  RemoveCorridor(absorbed);
  return true;
}

// A piece at an end of its path needs a neighbour that runs alone to take that end over.
bool CanDissolve(const PathPiece& piece) {
  return std::ranges::all_of(kSides, [&](Side side) {
    if (!piece.LinkEndAt(side)) return true;
    const PathPiece* heir = piece.Beyond(Opposite(side));
    return !piece.range.IsWhole() && heir && heir->corridor->pieces.size() == 1;
  });
}

// The neighbours keep their geometry: the groups on either side are about to become one.
bool DissolveCorridor(Corridor& corridor) {
  if (!std::ranges::all_of(corridor.pieces, [](const auto& piece) { return CanDissolve(*piece); })) return false;
  for (const auto& piece : corridor.pieces) {
    PathPiece* before = piece->Towards(Side::Start);
    PathPiece* after = piece->Towards(Side::End);
    if (before && after) {
      const double middle = (piece->range.start + piece->range.end) * 0.5;
      FractionTowards(*before, Side::End) = middle;
      FractionTowards(*after, Side::Start) = middle;
    } else if (before && piece->range.High() == 1) {
      FractionTowards(*before, Side::End) = 1;
    } else if (after && piece->range.Low() == 0) {
      FractionTowards(*after, Side::Start) = 0;
    }
  }
  RemoveCorridor(corridor);
  return true;
}

}  // namespace

void MergeParallelCorridors(EndGroup& group, const Settings& settings, CancelPoller& cancel) {
  // A merge takes corridor i out of the list, and the one behind it carries on in its place.
  const std::vector<Corridor*>& corridors = group.corridors;
  for (size_t i = 0; i + 1 < corridors.size() && cancel.Poll(); ++i) {
    for (size_t j = corridors.size() - 1; j > i; --j) {
      if (!corridors[i]->IsTwinOf(*corridors[j]) || !cancel.Poll()) continue;
      MergeIfParallel(*corridors[i], *corridors[j], settings);
    }
  }
}

bool AbsorbThroughGroup(EndGroup& group) {
  if (!group.ends.empty() || group.corridors.size() != 2) return false;
  Corridor& first = *group.corridors[0];
  Corridor& second = *group.corridors[1];
  if (first.Joins(&group, &group) || second.Joins(&group, &group) || first.IsTwinOf(second)) return false;
  return Absorb(first, second, group);
}

bool AbsorbIntoNeighbour(Corridor& corridor, EndGroup& group) {
  if (group.corridors.size() < 2 || corridor.IsRemoved()) return false;
  const Side side = corridor.SideAt(&group);
  if (std::ranges::any_of(corridor.pieces, [&](const auto& piece) { return piece->LinkEndAt(side); })) return false;
  const PathPiece* beyond = corridor.pieces.front()->Beyond(side);
  return beyond && AllGoOnIn(corridor, side, *beyond->corridor) && Absorb(*beyond->corridor, corridor, group);
}

bool DissolveCorridorsBetween(EndGroup& first, const EndGroup& second) {
  return std::ranges::all_of(std::vector(first.corridors), [&](Corridor* corridor) {
    return !corridor->Joins(&first, &second) || DissolveCorridor(*corridor);
  });
}

}  // namespace tevrin::corridors
