// Finds the stretches along which two corridors, A and B, run side by side, and replaces the two by corridors that
// share those stretches.
#pragma once

#include "overlapping/corridor_construction.h"
#include "overlapping/path_projection.h"

namespace tevrin::corridors {

// When there is a replacement, A and B have been removed.
std::optional<Replacement> ProcessCorridorPair(CorridorNetwork& network, Corridor& a, Corridor& b, Overlap overlap);

// The piece of the corridor that lies closest to the other piece, by what the ring out along the other and back
// along the piece encloses; the first of those that tie. Null when a piece has fewer than two points.
const PathPiece* ClosestPiece(const Corridor& corridor, const PathPiece& other);
// The corridor's array of its pieces' points, which ClosestPiece reads, taken anew and given up.
void TakePiecePoints(const Corridor& corridor);
void DropPiecePoints(const Corridor& corridor);

// The fractions of the segment from `from` to `to` that lie within reach of the segment from a to b, its ends
// included; none where no point does. Plain arithmetic, rounded as it falls: callers give a reach with room to spare.
std::optional<std::pair<double, double>> WithinReachOfSegment(WKSPoint from, WKSPoint to, WKSPoint a, WKSPoint b,
                                                              double reach);

// The corridor's area is made of the buffers of its pieces at the working width. Most that it can hold of the line: the
// length of what lies within reach of the pieces, a little beyond that width; the count stops once it passes the
// limit.
double MostLengthInsideArea(std::span<const WKSPoint> line, const Corridor& corridor, const Settings& settings,
                            double limit);
// Whether all of the line lies inside the area beyond doubt, well within the working width of the pieces.
bool LiesWellInsideArea(std::span<const WKSPoint> line, const Corridor& corridor, const Settings& settings);

// Whether two single segments cross at a point inside both, where plain arithmetic is sure of it: the host's answer,
// without asking the host. No answer for other lines, or where the segments nearly touch or lie along each other.
std::optional<bool> SegmentsCross(std::span<const WKSPoint> a, std::span<const WKSPoint> b);

// Whether two single segments, each the only piece of its corridor, merely cross or leave one point, so that they
// share nothing. Either corridor's area, the buffer of its piece, holds of the other piece only a stretch whose length
// follows from the angle between the two. Where that is too short to run side by side, or to cross while doing so,
// and one piece is longer still, the clips would find nothing at length.
bool MerelyMeet(const Curve& a, const Curve& b, const Settings& settings);

// Whether two pieces, single segments of corridors A and B, only cross, beyond doubt: what B's area holds of A's piece,
// and A's of B's, is a stretch about their crossing and bits too short to count, the bounds of both areas tell it, and
// the stretches about the crossing are too short to run side by side, or short and sure to cross. No overlap is then
// found once the pieces are clipped.
bool OnlyCross(const PathPiece& pieceA, const Corridor& b, const PathPiece& pieceB, const Corridor& a,
               const Settings& settings);

// The stretches of two lines, the one of A and the one of B, that lie within reach of each other, when they run side
// by side there; two empty curves when they do not. No answer when the host fails.
std::optional<PerSide<Curve>> SideBySideStretches(const Curve& a, const Curve& b, double reach,
                                                  const Settings& settings);

// Whether two stretches, the one of A and the one of B, are sure not to run side by side whatever their cuts, as
// SideBySideStretches would find once they are cut: one is too short, or they are short and cross. False where the
// stretches as placed cannot tell.
bool CannotRunSideBySideAsPlaced(const Stretches::Placed& a, const Stretches::Placed& b, const Settings& settings);

// Both take the intervals in their order along A.

// Two corridors can be replaced only along intervals that follow one another on both, in one direction. Keeps the one
// that is longest on A, and those that agree with it.
void KeepConsistentIntervals(std::vector<OverlapInterval>& intervals);

// Joins intervals that lie close together on both pieces. Where they do on one piece only, they are made to touch
// there, and the other piece makes a detour.
void MergeOverlapIntervals(std::vector<OverlapInterval>& intervals, double lengthA, double lengthB,
                           const Settings& settings);

}  // namespace tevrin::corridors
