// The stages that gather links into shared corridors. Each chooses which corridors to compare; overlap_detection.h
// compares them.
#pragma once

#include "overlapping/network.h"

namespace tevrin::corridors {

// Unites corridors that join the same two groups and lie side by side over their whole length. This is the common
// case, and settling it first keeps it out of the walk.
void PairTwinCorridors(CorridorNetwork& network, CancelPoller& cancel);

// Whether the point lies farther than the reach from every point of the line, beyond doubt. False for a line with a
// point that is not finite, and for no line.
bool LiesBeyondReach(WKSPoint point, std::span<const WKSPoint> line, double reach);

// Splits every corridor that passes a node, so that the stretches on either side can find their twins.
void SplitCorridorsAtLinkEnds(CorridorNetwork& network, CancelPoller& cancel);

// The corridors that are long enough to be walked.
std::vector<Corridor*> LongCorridors(CorridorNetwork& network);

// Walks the corridors from left to right and pairs each with one that was kept before, until every stretch that several
// links share is one corridor, or until the pairings are used up.
void WalkCorridors(CorridorNetwork& network, const std::vector<Corridor*>& corridors, size_t pairingsLeft,
                   CancelPoller& cancel);

}  // namespace tevrin::corridors
