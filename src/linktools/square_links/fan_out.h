// Spreads the links that share a side of a crowded node.
//
// On each side the middle link stays as it is. The others move into the quadrants on either side of it, and those of
// one quadrant leave the node at evenly spaced angles before they take up their square routes.
#pragma once

#include "linktools/square_links/records.h"

namespace tevrin::squaring {

void FanOutPorts(const RouteNode& node, double unitLength);

// Makes the route leave the port at the angle, which must lie strictly inside a quadrant.
void BendPortToAngle(const RoutePort& port, double angle, double unitLength);

}  // namespace tevrin::squaring
