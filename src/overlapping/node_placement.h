// Moves the nodes to where their links now run.
#pragma once

#include "overlapping/records.h"
#include "overlapping/settings.h"

namespace tevrin::corridors {

// A first position for the nodes of a group: on the centre line of the largest corridor in which a link of theirs ends.
void PlaceGroupEnds(const EndGroup& group);

// The final position, from the pieces at their offsets. Each of them is then made to end abreast of the node.
void PlaceLinkEnd(LinkEnd& end, const Settings& settings);

// A node that has moved by no more than the tolerance is left alone.
void WriteBackLinkEnd(const LinkEnd& end, ISpatialReference* reference, double tolerance);

}  // namespace tevrin::corridors
