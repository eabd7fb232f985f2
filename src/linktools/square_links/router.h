// Turns a link and a choice of end sides into a square route.
//
// The route is looked up by the link's quadrant and the two sides. It crosses between the nodes halfway, and keeps the
// unit length from a node that it has to go round. A horizontal or vertical link stays straight, whatever the sides.
#pragma once

#include "linktools/square_links/records.h"

namespace tevrin::squaring {

// The first pass has a route for every case. The conflict passes use roomier routes where the nodes are close in one
// direction, and have none for some sides there.
enum class Pass { First, Conflict };

// Answers false, and leaves the route as it is, when there is none. The route's own sides are neither read nor set.
bool RouteByCase(LinkRoute& route, Side fromSide, Side toSide, Pass pass, double unitLength);

}  // namespace tevrin::squaring
