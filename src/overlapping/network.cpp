#include "overlapping/network.h"

#include <bit>
#include <unordered_set>

#include "overlapping/centre_line.h"
#include "overlapping/distinct_lines.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::corridors {
namespace {

// The search starts at a piece nearby. The newcomer goes before the pieces that start where it does.
void InsertPieceInPath(PathPiece& piece, PieceList::iterator place) {
  PieceList& pieces = piece.path->pieces;
  const auto startsEarlier = [&](const PathPiece* other) { return other->range.Low() < piece.range.Low(); };
  while (place != pieces.begin() && !startsEarlier(*std::prev(place))) --place;
  piece.placeInPath = pieces.insert(std::find_if_not(place, pieces.end(), startsEarlier), &piece);
}

bool SharesDirectedEnd(const PathPiece& a, const PathPiece& b) {
  return std::ranges::any_of(
      kSides, [&](Side side) { return a.path->ends[a.PathSideBeyond(side)] == b.path->ends[b.PathSideBeyond(side)]; });
}

// Pieces that come from the same node, or lead to the same, stay next to each other: a newcomer goes before the first
// piece that starts or finishes where it does, or last. Mostly that is the first piece of all, so while pieces join a
// corridor its list runs back to front, and a newcomer is mostly put at the back.
class JoiningPieces {
 public:
  explicit JoiningPieces(Corridor& corridor) : corridor_(corridor) { std::ranges::reverse(corridor_.pieces); }
  JoiningPieces(const JoiningPieces&) = delete;
  JoiningPieces& operator=(const JoiningPieces&) = delete;
  ~JoiningPieces() { std::ranges::reverse(corridor_.pieces); }

  const Corridor& Joined() const { return corridor_; }

  PathPiece& NewPathPiece(LinkPath& path, Range range, Curve geometry) {
    auto piece = std::make_unique<PathPiece>(PathPiece{&path, &corridor_, {}, range, std::move(geometry)});
    const auto sharer = std::find_if(corridor_.pieces.rbegin(), corridor_.pieces.rend(),
                                     [&](auto& other) { return SharesDirectedEnd(*piece, *other); });
    return **corridor_.pieces.insert(sharer.base(), std::move(piece));
  }

 private:
  Corridor& corridor_;
};

Curve WholeInDirection(const Curve& curve, Range range) { return range.IsReversed() ? curve.Reversed() : curve; }

// The stretch of the parent's path for a range of the parent. Where the source corridor's centre is that path itself
// and the stretch covers the same fractions, the new corridor's centre is already the stretch that the host would cut.
Curve StretchOfPath(const Corridor& corridor, const Curve* sourceCentre, const PathPiece& parent, Range range,
                    Range onPath) {
  if (range.IsWhole()) return WholeInDirection(parent.geometry, range);
  const Curve& course = parent.path->course;
  const bool isCentre = sourceCentre && course && sourceCentre->Shape() == course.Shape() &&
                        onPath.start == range.start && onPath.end == range.end;
  return isCentre ? corridor.centre : course.Subcurve(onPath.start, onPath.end);
}

PathPiece& NewPathPieceFromRange(JoiningPieces& joining, const PathPiece& parent, Range range,
                                 std::optional<size_t> takenArea, const Curve* sourceCentre = nullptr) {
  const Range onPath = {std::lerp(parent.range.start, parent.range.end, range.start),
                        std::lerp(parent.range.start, parent.range.end, range.end)};
  PathPiece& piece =
      joining.NewPathPiece(*parent.path, onPath, StretchOfPath(joining.Joined(), sourceCentre, parent, range, onPath));
  InsertPieceInPath(piece, parent.placeInPath);
  piece.takenArea = takenArea;
  return piece;
}

// The whole of a corridor covers what its area does, so that area need not be built again.
std::optional<size_t> TakeAreaOf(Corridor& corridor, const Corridor& source, Range range) {
  if (!range.IsWhole() || !source.area) return {};
  corridor.takenAreas.push_back(source.area);
  return corridor.takenAreas.size() - 1;
}

Area BufferOf(const Curve& line, const Settings& settings, LineBuffers* known) {
  return known ? known->Of(line, settings.workingWidth) : line.Buffer(settings.workingWidth);
}

const Area& CourseBuffer(LinkPath& path, const Settings& settings, LineBuffers* known) {
  if (!path.buffer) path.buffer = BufferOf(path.course, settings, known);
  return path.buffer;
}

// Whether the piece runs the whole of its path the way the path goes, and so has the path's buffer.
bool IsCourse(const PathPiece& piece) {
  return std::ranges::equal(piece.geometry.Points(), piece.path->course.Points());
}

// The ring of the buffer of a piece that is a stretch of a straight path, long enough for its round ends to lie apart.
// The buffer of the whole path is made once.
// With its shape where that is known without reading the ring.
std::optional<std::pair<std::vector<WKSPoint>, std::optional<RingShape>>> RingOfStraightPiece(const PathPiece& piece,
                                                                                              const Settings& settings,
                                                                                              LineBuffers* known) {
  LinkPath& path = *piece.path;
  const std::span<const WKSPoint> line = path.course.Points();
  const std::span<const WKSPoint> stretch = piece.geometry.Points();
  if (line.size() != 2 || stretch.size() != 2 || !(piece.geometry.Length() > settings.tolerance)) return {};
  if (path.bufferRing.empty()) {
    std::optional<std::vector<WKSPoint>> ring = CourseBuffer(path, settings, known).Ring();
    if (!ring || ring->size() < 4) return {};
    path.bufferRing = std::move(*ring);
    path.bufferRingEnds = EndsOfRing(path.bufferRing, line);
    path.bufferRingShape = ShapeOfRing(path.bufferRing);
    path.bufferRingEndBoxes = BoxesOfRingEnds(path.bufferRing, path.bufferRingEnds);
  }
  if (piece.range.IsWhole()) return std::pair(path.bufferRing, path.bufferRingShape);
  std::vector<WKSPoint> ring = RingOfStretch(path.bufferRing, path.bufferRingEnds, line, stretch);
  std::optional<RingShape> shape = ShapeOfStretchRing(ring, path.bufferRingEndBoxes, line, stretch);
  return std::pair(std::move(ring), shape);
}

EndGroup* Survivor(EndGroup* group) {
  while (group->mergedInto) group = group->mergedInto;
  return group;
}

}  // namespace

size_t LineBuffers::Bits::operator()(std::span<const WKSPoint> points) const {
  // FNV-1a over the coordinates, a word at a time, and their bits stirred at the end.
  size_t hash = 14695981039346656037ULL;
  for (const WKSPoint point : points) {
    for (const double coordinate : {point.x, point.y}) {
      hash = (hash ^ std::bit_cast<uint64_t>(coordinate)) * 1099511628211ULL;
    }
  }
  return hash ^ (hash >> 29U);
}

const Area& LineBuffers::Of(const Curve& line, double width) {
  if (width != width_) {
    areas_.clear();
    width_ = width;
  }
  const std::span<const WKSPoint> points = line.Points();
  if (const auto known = areas_.find(points); known != areas_.end()) return known->second;
  return areas_.emplace(Points(points.begin(), points.end()), line.Buffer(width)).first->second;
}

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
  InsertPieceInPath(JoiningPieces(corridor).NewPathPiece(path, {0, 1}, path.course), path.pieces.begin());
  for (const Side side : kSides) AddCorridorToGroup(*groups[side], corridor);
  return corridor;
}

Corridor& CorridorNetwork::NewCorridorFromRange(const Corridor& source, Range range, PerSide<EndGroup*> groups) {
  Corridor& corridor = NewCorridor(
      range.IsWhole() ? WholeInDirection(source.centre, range) : source.centre.Subcurve(range.start, range.end),
      groups);
  const std::optional<size_t> takenArea = TakeAreaOf(corridor, source, range);
  {
    JoiningPieces joining(corridor);
    for (const auto& piece : source.pieces) NewPathPieceFromRange(joining, *piece, range, takenArea, &source.centre);
  }
  for (const Side side : kSides) AddCorridorToGroup(*groups[side], corridor);
  return corridor;
}

void AddPiecesFromRange(Corridor& corridor, const Corridor& source, Range range) {
  const std::optional<size_t> takenArea = TakeAreaOf(corridor, source, range);
  JoiningPieces joining(corridor);
  for (const auto& parent : source.pieces) {
    const PathPiece& piece = NewPathPieceFromRange(joining, *parent, range, takenArea);
    for (const Side side : kSides) {
      if (LinkEnd* end = piece.LinkEndAt(side)) AddLinkEndToGroup(*corridor.groups[side], *end);
    }
  }
}

void BuildCorridorArea(Corridor& corridor, const Settings& settings, LineBuffers* known) {
  // Links often lie on each other, and then add nothing. The first line that is held against none before is new.
  DistinctLines lines(settings.tolerance);
  const bool isAlone = corridor.pieces.size() == 1;
  const auto isNewLine = [&](const PathPiece& piece) { return isAlone || lines.Add(piece.geometry.Points()); };

  std::vector<CorridorArea::Buffer> apart;
  const bool isStraight = std::ranges::all_of(corridor.pieces, [&](const auto& piece) {
    if (!isNewLine(*piece)) return true;
    auto ring = RingOfStraightPiece(*piece, settings, known);
    if (!ring) return false;
    apart.push_back(
        {piece->geometry, std::move(ring->first), IsCourse(*piece) ? piece->path->buffer : Area(), ring->second});
    return true;
  });
  if (isStraight && !apart.empty()) {
    corridor.takenAreas.clear();
    for (const auto& piece : corridor.pieces) piece->takenArea.reset();
    corridor.area = CorridorArea(std::move(apart), settings.workingWidth);
    corridor.envelope = corridor.area.Envelope();
    return;
  }

  // A taken area stands for those of its pieces that are new lines, when there are several.
  lines.Clear();
  const auto bufferOf = [&](const PathPiece& piece) {
    return IsCourse(piece) ? CourseBuffer(*piece.path, settings, known) : BufferOf(piece.geometry, settings, known);
  };
  std::vector<Area> parts;
  const std::vector<CorridorArea> taken = std::exchange(corridor.takenAreas, {});
  for (size_t i = 0; i < taken.size(); ++i) {
    std::vector<const PathPiece*> newLines;
    for (const auto& piece : corridor.pieces) {
      if (piece->takenArea == i && isNewLine(*piece)) newLines.push_back(piece.get());
    }
    if (newLines.size() > 1) parts.push_back(taken[i].United());
    if (newLines.size() == 1) parts.push_back(bufferOf(*newLines.front()));
  }
  for (const auto& piece : corridor.pieces) {
    if (!std::exchange(piece->takenArea, std::nullopt) && isNewLine(*piece)) {
      parts.push_back(bufferOf(*piece));
    }
  }
  corridor.area = CorridorArea(Area::UnionOf(std::move(parts)));
  corridor.envelope = corridor.area.Envelope();
}

void RemoveCorridor(Corridor& corridor) {
  for (const auto& piece : corridor.pieces) piece->path->pieces.erase(piece->placeInPath);
  for (const Side side : kSides) std::erase(corridor.groups[side]->corridors, &corridor);
  corridor.pieces = decltype(corridor.pieces)();
  corridor.piecePoints = {};
  corridor.piecePointStarts = {};
  corridor.area = {};
  corridor.centre = {};
}

void AddCorridorToGroup(EndGroup& group, Corridor& corridor) {
  if (std::ranges::find(group.corridors, &corridor) != group.corridors.end()) return;
  const auto isSmaller = [&](const Corridor* other) { return other->pieces.size() < corridor.pieces.size(); };
  group.corridors.insert(std::ranges::find_if(group.corridors, isSmaller), &corridor);
}

void AddCorridorsToGroup(EndGroup& group, std::span<Corridor* const> corridors) {
  // The least number of pieces of the group's corridors up to each: it falls along the list, and a newcomer goes where
  // it first falls below the newcomer's own, which becomes the least there.
  std::vector<size_t> leastUpTo;
  leastUpTo.reserve(group.corridors.size() + corridors.size());
  for (const Corridor* corridor : group.corridors) {
    leastUpTo.push_back(
        std::min(leastUpTo.empty() ? corridor->pieces.size() : leastUpTo.back(), corridor->pieces.size()));
  }
  // Those already listed, newcomers included, are passed over. Most often few join a large group, and each is looked
  // for in the list; many are held in a set.
  constexpr size_t kFewToLookFor = 16;
  const bool isFew = corridors.size() <= kFewToLookFor;
  std::unordered_set<const Corridor*> present;
  if (!isFew) present.insert(group.corridors.begin(), group.corridors.end());
  for (Corridor* corridor : corridors) {
    const bool isListed = isFew ? std::ranges::find(group.corridors, corridor) != group.corridors.end()
                                : !present.insert(corridor).second;
    if (isListed) continue;
    const size_t count = corridor->pieces.size();
    const auto place = std::ranges::partition_point(leastUpTo, [&](size_t least) { return least >= count; });
    group.corridors.insert(group.corridors.begin() + (place - leastUpTo.begin()), corridor);
    leastUpTo.insert(place, count);
  }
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
  const std::vector<Corridor*> moved = std::exchange(absorbed->corridors, {});
  for (Corridor* corridor : moved) {
    for (const Side side : kSides) {
      if (corridor->groups[side] == absorbed) corridor->groups[side] = target;
    }
  }
  AddCorridorsToGroup(*target, moved);
  for (LinkEnd* end : std::exchange(absorbed->ends, {})) AddLinkEndToGroup(*target, *end);
  absorbed->mergedInto = target;
}

}  // namespace tevrin::corridors
