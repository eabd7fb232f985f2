#include "overlapping/network.h"

#include "overlapping/centre_line.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::corridors {
namespace {

// The search starts at a piece nearby. The newcomer goes before the pieces that start where it does.
void InsertPieceInPath(PathPiece& piece, std::list<PathPiece*>::iterator place) {
  std::list<PathPiece*>& pieces = piece.path->pieces;
  const auto startsEarlier = [&](const PathPiece* other) { return other->range.Low() < piece.range.Low(); };
  while (place != pieces.begin() && !startsEarlier(*std::prev(place))) --place;
  piece.placeInPath = pieces.insert(std::find_if_not(place, pieces.end(), startsEarlier), &piece);
}

bool SharesDirectedEnd(const PathPiece& a, const PathPiece& b) {
  return std::ranges::any_of(
      kSides, [&](Side side) { return a.path->ends[a.PathSideBeyond(side)] == b.path->ends[b.PathSideBeyond(side)]; });
}

// Pieces that come from the same node, or lead to the same, stay next to each other.
PathPiece& NewPathPiece(Corridor& corridor, LinkPath& path, Range range, Curve geometry) {
  auto piece = std::make_unique<PathPiece>(PathPiece{&path, &corridor, {}, range, std::move(geometry)});
  const auto place =
      std::ranges::find_if(corridor.pieces, [&](auto& other) { return SharesDirectedEnd(*piece, *other); });
  return **corridor.pieces.insert(place, std::move(piece));
}

Curve WholeInDirection(const Curve& curve, Range range) { return range.IsReversed() ? curve.Reversed() : curve; }

PathPiece& NewPathPieceFromRange(Corridor& corridor, const PathPiece& parent, Range range) {
  const Range onPath = {std::lerp(parent.range.start, parent.range.end, range.start),
                        std::lerp(parent.range.start, parent.range.end, range.end)};
  PathPiece& piece = NewPathPiece(corridor, *parent.path, onPath,
                                  range.IsWhole() ? WholeInDirection(parent.geometry, range)
                                                  : parent.path->course.Subcurve(onPath.start, onPath.end));
  InsertPieceInPath(piece, parent.placeInPath);
  return piece;
}

EndGroup* Survivor(EndGroup* group) {
  while (group->mergedInto) group = group->mergedInto;
  return group;
}

}  // namespace

std::vector<LinkEnd*> CorridorNetwork::LinkEnds() {
  std::vector<LinkEnd*> sorted;
  for (LinkEnd& end : linkEnds) sorted.push_back(&end);
  std::ranges::sort(sorted, CompareByEnvelopeMax());
  return sorted;
}

std::vector<EndGroup*> CorridorNetwork::Groups() {
  std::vector<EndGroup*> present;
  for (EndGroup& group : groups_) {
    if (!group.corridors.empty()) present.push_back(&group);
  }
  return present;
}

WKSEnvelope CorridorNetwork::Extent() const {
  WKSEnvelope extent;
  for (const LinkPath& path : paths) extent.Unite(WKSEnvelope::Of(path.course.Points()));
  return extent.Expanded(settings.workingWidth);
}

Corridor& CorridorNetwork::NewCorridor(Curve centre, PerSide<EndGroup*> groups) {
  Corridor& corridor = corridors_.emplace_back();
  corridor.serial = corridors_.size();
  corridor.groups = groups;
  corridor.centre = std::move(centre);
  corridor.centreLength = corridor.centre.Length();
  ComputeCorridorEnds(corridor);
  return corridor;
}

Corridor& CorridorNetwork::NewCorridorFromPath(LinkPath& path, PerSide<EndGroup*> groups) {
  Corridor& corridor = NewCorridor(path.course, groups);
  InsertPieceInPath(NewPathPiece(corridor, path, {0, 1}, path.course), path.pieces.begin());
  for (const Side side : kSides) AddCorridorToGroup(*groups[side], corridor);
  return corridor;
}

Corridor& CorridorNetwork::NewCorridorFromRange(const Corridor& source, Range range, PerSide<EndGroup*> groups) {
  Corridor& corridor = NewCorridor(
      range.IsWhole() ? WholeInDirection(source.centre, range) : source.centre.Subcurve(range.start, range.end),
      groups);
  for (const auto& piece : source.pieces) NewPathPieceFromRange(corridor, *piece, range);
  for (const Side side : kSides) AddCorridorToGroup(*groups[side], corridor);
  return corridor;
}

void AddPiecesFromRange(Corridor& corridor, const Corridor& source, Range range) {
  for (const auto& parent : source.pieces) {
    const PathPiece& piece = NewPathPieceFromRange(corridor, *parent, range);
    for (const Side side : kSides) {
      if (LinkEnd* end = piece.LinkEndAt(side)) AddLinkEndToGroup(*corridor.groups[side], *end);
    }
  }
}

void BuildCorridorArea(Corridor& corridor, const Settings& settings) {
  const auto coincide = [&](WKSPoint a, WKSPoint b) { return EqualPoints(a, b, settings.tolerance); };
  std::span<const WKSPoint> previous;
  for (const auto& piece : corridor.pieces) {
    // Links often lie on each other, and then add nothing.
    if (std::ranges::equal(previous, piece->geometry.Points(), coincide)) continue;
    previous = piece->geometry.Points();
    const Area buffer = piece->geometry.Buffer(settings.workingWidth);
    const Area united = corridor.area ? corridor.area.Union(buffer) : buffer;
    if (united) corridor.area = united;
  }
  corridor.envelope = corridor.area.Envelope();
}

void RemoveCorridor(Corridor& corridor) {
  for (const auto& piece : corridor.pieces) piece->path->pieces.erase(piece->placeInPath);
  for (const Side side : kSides) std::erase(corridor.groups[side]->corridors, &corridor);
  corridor.pieces = decltype(corridor.pieces)();
  corridor.area = {};
  corridor.centre = {};
}

void AddCorridorToGroup(EndGroup& group, Corridor& corridor) {
  if (std::ranges::find(group.corridors, &corridor) != group.corridors.end()) return;
  const auto isSmaller = [&](const Corridor* other) { return other->pieces.size() < corridor.pieces.size(); };
  group.corridors.insert(std::ranges::find_if(group.corridors, isSmaller), &corridor);
}

void AddLinkEndToGroup(EndGroup& group, LinkEnd& end) {
  if (end.group == &group) return;
  group.ends.push_back(&end);
  end.group = &group;
}

void MergeEndGroups(EndGroup* absorbed, EndGroup* target) {
  absorbed = Survivor(absorbed);
  target = Survivor(target);
  if (absorbed == target) return;
  for (Corridor* corridor : std::exchange(absorbed->corridors, {})) {
    for (const Side side : kSides) {
      if (corridor->groups[side] == absorbed) corridor->groups[side] = target;
    }
    AddCorridorToGroup(*target, *corridor);
  }
  for (LinkEnd* end : std::exchange(absorbed->ends, {})) AddLinkEndToGroup(*target, *end);
  absorbed->mergedInto = target;
}

}  // namespace tevrin::corridors
