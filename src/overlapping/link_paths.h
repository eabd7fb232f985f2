// The first stage: the links become paths, every long path a corridor of its own, and their nodes end groups.
#pragma once

#include "overlapping/network.h"
#include "tevrinlib/feature_list.h"

namespace tevrin::corridors {

// Leaves out a link that cannot be read, or whose two ends lie at one place. A path that is short, or ends at a node
// with over a thousand links, gets no corridor.
void ReadLinkPaths(CorridorNetwork& network, const LinkFeatures& links, ISpatialReference* reference,
                   CancelPoller& cancel);

// Nodes within the working width of each other get one group, unless a corridor runs from one to the other.
void MergeNearbyEndGroups(CorridorNetwork& network, CancelPoller& cancel);
bool CanMergeLinkEnds(const LinkEnd& a, const LinkEnd& b, double width);

// The line without repeated points, spikes and loops, in its own direction.
Curve CleanLinkPolyline(const Curve& line);

}  // namespace tevrin::corridors
