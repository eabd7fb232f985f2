// Where a node should lie for two pieces that end at it, each in a corridor of its own and already at its offset.
#pragma once

#include "overlapping/records.h"
#include "overlapping/settings.h"

namespace tevrin::corridors {

// In order of preference: where the pieces cross, where they would meet beyond their ends, where one would run into the
// other, and the node's projection on one of them. A place far from the node is passed over.
// The deviation is how far the two corridors are from a right angle: 0 when square, pi / 2 when parallel.
std::optional<WKSPoint> SolvePiecePairPosition(const PathPiece& a, const PathPiece& b, const LinkEnd& end,
                                               double deviation, const Settings& settings);

}  // namespace tevrin::corridors
