// Takes the ordered pieces to their final places beside the centre lines.
#pragma once

#include "overlapping/group_angles.h"

namespace tevrin::corridors {

// Shifts whole corridors sideways, so that links which run nearly straight on through a group keep their lanes.
void AlignCorridors(CorridorNetwork& network, const GroupAngles& angles, CancelPoller& cancel);

// Each piece becomes the centre line at its offset, and from then on runs in the direction of its path.
void GeneraliseCentreAndOffsetPieces(Corridor& corridor, double gap);

}  // namespace tevrin::corridors
