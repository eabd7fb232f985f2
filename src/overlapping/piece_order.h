// Orders the pieces of every corridor from left to right and spreads them a gap apart around its centre line.
//
// Two pieces are ordered by where their links go at the corridor's ends, so that they need not cross there. With
// keepRelativeLeftRelations, the sides on which they already lie of each other come first.
#pragma once

#include "overlapping/group_angles.h"

namespace tevrin::corridors {

void OrderPieces(CorridorNetwork& network, const GroupAngles& angles, CancelPoller& cancel);

}  // namespace tevrin::corridors
