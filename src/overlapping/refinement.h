// Makes fewer corridors of those that the pairing has left. Each operation checks all its conditions before it changes
// anything.
#pragma once

#include "overlapping/network.h"

namespace tevrin::corridors {

// Unites the twins at the group of which one lies inside the other, and the other stays near it.
void MergeParallelCorridors(EndGroup& group, const Settings& settings, CancelPoller& cancel);

// Joins the two corridors of a group without nodes, when the same links run through both.
bool AbsorbThroughGroup(EndGroup& group);

// Hands the corridor over to the one in which all its links, and no others, go on beyond the group.
bool AbsorbIntoNeighbour(Corridor& corridor, EndGroup& group);

// Hands the stretch of each corridor between two different groups back to the pieces before and after it. False at the
// first corridor for which that cannot be done.
bool DissolveCorridorsBetween(EndGroup& first, const EndGroup& second);

}  // namespace tevrin::corridors
