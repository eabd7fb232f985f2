// The steps of the orthogonal layout, in the order in which they run. Lengths are in map units, one for x and one for
// y.
#pragma once

#include "framework/cancel_poller.h"
#include "hierarchical/orthogonal/records.h"

namespace tevrin::orthogonal {

// ---- grid_placement.cpp

// Fills an empty component, breadth first, and marks its elements. Each link is turned to point away from the node that
// was met first; the lists of the layout nodes are not kept up with that.
void OrientFromRoot(AlgTevNode* root, Component& component);
// Gives each link a lane, and each node the column of its first in-link's lane and a row of its own.
void PlaceOnGrid(Component& component);
// Lets each node sink toward its parents as far as the spans of the earlier nodes allow.
void CompactRows(Component& component);

// ---- drawing.cpp

// Positions and routes; the root stays where it is. The parallel links join the component here, behind the others.
void AssignCoordinates(Component& component, WKSPoint step);
// Each self loop becomes a square beside its node, in the quadrant toward which the node's links run.
void DrawSquareLoops(const Component& component, WKSPoint step);
// About the root. A node on its own keeps its loops as they are.
void TurnByAngle(const Component& component, double degrees, CancelPoller& poller);

// ---- link_spreading.cpp, before the loops are drawn

// Links that meet a node on the same side fan out over the length of a stub, and go on a gap apart.
void SpreadLinks(Component& component, WKSPoint gap, WKSPoint stub);

}  // namespace tevrin::orthogonal
