// Turns a stretch along which two pieces run side by side into fractions of both.
#pragma once

#include "overlapping/records.h"
#include "overlapping/settings.h"

namespace tevrin::corridors {

// Whether two corridors must lie side by side from end to end.
enum class Overlap { WholeOnly, Partial };

// Which corridor leaves the other between one interval and the next. The one that does not goes straight on.
enum class Detour { OfBoth, OfA, OfB };

// The range on A runs forward. That on B has the matching ends, so it is reversed when B runs against A.
struct OverlapInterval {
  Range onA;
  Range onB;
  Detour detour = Detour::OfBoth;
};

// The pieces that stand for corridors A and B.
struct PiecePair {
  const PathPiece& a;
  const PathPiece& b;
};

// The range that a whole piece covers of itself, as projecting each of its ends on it and snapping the place to the
// nearer end finds it: the whole, wherever no other segment of the piece passes next to an end, so that the host can
// place the end nowhere else. No answer where that is not sure.
std::optional<Range> WholeRangeOf(const Curve& piece, const Settings& settings);

// Nothing when the two corridors cannot share the stretch. Where it reaches an end of both, their groups are going to
// be merged, so the corridors between those are dissolved; they stay so even when the interval is then refused.
std::optional<OverlapInterval> RecordOverlapInterval(const PiecePair& pair, const Curve& stretchA,
                                                     const Curve& stretchB, Overlap overlap, const Settings& settings);

}  // namespace tevrin::corridors
