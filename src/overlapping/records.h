// The records of the corridor engine. Every link is a path, cut into pieces. Pieces that run side by side lie in one
// corridor, and corridors meet at end groups, which hold the nodes that lie there.
//
// A fraction is a place on a path, a piece or a corridor as a ratio of its length. Ends are exactly 0 and 1, and are
// compared exactly. A corridor owns its pieces and the CorridorNetwork owns the rest; plain pointers own nothing.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "component/small_blocks.h"
#include "interfaces/features.h"
#include "overlapping/corridor_area.h"
#include "tevrinlib/curve.h"

namespace tevrin::corridors {

struct Corridor;
struct EndGroup;
struct LinkPath;
struct PathPiece;

// The pieces of a path in its direction. Pieces come and go by the hundred thousand, and so do their places here.
using PieceList = std::list<PathPiece*, SmallBlockAllocator<PathPiece*>>;

// One of the two ends of a path, a piece or a corridor.
using Side = CurveEnd;

inline constexpr Side kSides[] = {Side::Start, Side::End};

constexpr Side Opposite(Side side) { return side == Side::Start ? Side::End : Side::Start; }
constexpr double FractionAt(Side side) { return side == Side::Start ? 0 : 1; }

template <class T>
struct PerSide {
  T start{};
  T end{};

  T& operator[](Side side) { return side == Side::Start ? start : end; }
  const T& operator[](Side side) const { return side == Side::Start ? start : end; }

  // What belongs to the side that a fraction names; nothing for a fraction between the two.
  T AtFraction(double fraction) const { return fraction == 0 ? start : fraction == 1 ? end : T{}; }
};

// From one fraction to another, in either direction.
struct Range : PerSide<double> {
  bool IsReversed() const { return start > end; }
  bool IsWhole() const { return std::abs(end - start) == 1; }
  double Low() const { return std::min(start, end); }
  double High() const { return std::max(start, end); }
};

// A node at which paths end.
struct LinkEnd {
  ComPtr<ITevrinInMemoryFeatureNode> node;
  size_t serial = 0;
  WKSPoint original;
  WKSPoint position;
  WKSEnvelope envelope;  // the working width around the original position
  std::vector<LinkPath*> paths;
  EndGroup* group = nullptr;  // none when no path of this node lies in a corridor
};

struct LinkPath {
  ComPtr<ITevrinInMemoryFeatureLink> link;
  Curve course;  // from node to node, without loops
  PerSide<LinkEnd*> ends;
  PieceList pieces;  // in the direction of the link
  // The buffer of the course, and its ring when the course is straight, once they were asked for; with the end of the
  // course towards which each point of the ring lies.
  Area buffer;
  std::vector<WKSPoint> bufferRing;
  std::vector<uint8_t> bufferRingEnds;
  // The shape of that ring, and the boxes of its points that lie towards each end.
  RingShape bufferRingShape;
  PerSideBoxes bufferRingEndBoxes;

  Side SideAt(const LinkEnd& end) const { return ends.end == &end ? Side::End : Side::Start; }
  // Null for a path that lies in no corridor.
  PathPiece* PieceAt(Side side) const {
    return pieces.empty() ? nullptr : side == Side::End ? pieces.back() : pieces.front();
  }
};

// The sides of a piece are those of its corridor, so it may run against its path.
struct PathPiece {
  LinkPath* path = nullptr;
  Corridor* corridor = nullptr;
  PieceList::iterator placeInPath;
  Range range;  // on the path
  // Runs as the corridor does, until the piece is moved to its offset; from then on it runs as the path does.
  Curve geometry;
  double offset = 0;  // to the right of the corridor's centre line
  size_t number = 0;  // among the pieces of its corridor, while those are being ordered
  // The area, among those that its corridor took over, in which its buffer lies; until the corridor's own is built.
  std::optional<size_t> takenArea = std::nullopt;

  // A run makes and drops pieces by the hundred thousand.
  static void* operator new(size_t size) { return SmallBlockAllocator<std::byte>().allocate(size); }
  static void operator delete(void* block, size_t size) noexcept { GiveSmallBlock(block, size); }

  // The side of the path that is reached by leaving the piece at one of its own.
  Side PathSideBeyond(Side side) const { return range.IsReversed() ? Opposite(side) : side; }
  // The node at which the path ends on this side of the piece; null when the path goes on.
  LinkEnd* LinkEndAt(Side side) const { return path->ends.AtFraction(range[side]); }

  // The next piece towards one side of the path, and the next beyond one side of this piece. Null when there is none.
  PathPiece* Towards(Side pathSide) const {
    if (path->PieceAt(pathSide) == this) return nullptr;
    return *std::next(placeInPath, pathSide == Side::End ? 1 : -1);
  }
  PathPiece* Beyond(Side side) const { return Towards(PathSideBeyond(side)); }
};

// What is known of one end of a corridor's centre line.
struct CorridorEnd {
  WKSPoint point;
  WKSPoint direction;  // into the corridor
};

struct Corridor {
  size_t serial = 0;
  std::vector<std::unique_ptr<PathPiece>> pieces;  // from left to right, once they are ordered
  PerSide<EndGroup*> groups;

  // What lay within the working width of the pieces when the corridor was made.
  CorridorArea area;
  WKSEnvelope envelope;
  // The areas of the corridors whose pieces it took over whole, until its own area is built of them.
  std::vector<CorridorArea> takenAreas;
  // The points of all pieces in one array, in the order of the pieces, and where those of each piece start, with the
  // end of the last behind. Measuring which piece lies closest to another reads them there, at hubs over and over.
  // Taken when first asked for, and taken anew when the number of pieces has changed. Only the gathering of corridors
  // measures, and there a complete corridor keeps its pieces as they are until it is removed; it drops them at its end,
  // before later stages reorder and reshape pieces.
  mutable std::vector<WKSPoint> piecePoints;
  mutable std::vector<size_t> piecePointStarts;
  mutable bool piecesAreSegments = false;  // each of two points, with those in the array

  Curve centre;
  double centreLength = 0;  // when the corridor was made or last cut back at a group
  PerSide<CorridorEnd> ends;

  // The corridors that come out of one pairing share a mark, and are not paired with each other. 0 for the others.
  uint32_t mark = 0;
  // How often the corridor was seen to join the same two groups as another.
  int32_t twinCount = 0;

  // It was paired, split, merged, absorbed or dissolved, and holds nothing any more.
  bool IsRemoved() const { return pieces.empty(); }
  // A corridor that returns to the group where it started counts as ending there.
  Side SideAt(const EndGroup* group) const { return groups.end == group ? Side::End : Side::Start; }
  bool Touches(const EndGroup* group) const { return groups.start == group || groups.end == group; }
  bool Joins(const EndGroup* a, const EndGroup* b) const {
    return (groups.start == a && groups.end == b) || (groups.start == b && groups.end == a);
  }
  bool IsTwinOf(const Corridor& other) const { return Joins(other.groups.start, other.groups.end); }
};

struct EndGroup {
  std::vector<LinkEnd*> ends;
  std::vector<Corridor*> corridors;  // by the number of pieces that they had on arrival, the largest first
  EndGroup* mergedInto = nullptr;
  WKSPoint centre;
};

}  // namespace tevrin::corridors
