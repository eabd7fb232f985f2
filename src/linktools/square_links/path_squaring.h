// Squares the course that a link already has.
//
// Each segment counts as horizontal or vertical by its main direction. Neighbours that run the same way merge, a U-turn
// and an end that starts off the wrong way get a jog, and each leg is then laid halfway along the segment it replaces.
#pragma once

#include "linktools/square_links/records.h"

namespace tevrin::squaring {

// The route must have a bend. Its ends stay.
void SquarePreservedPath(LinkRoute& route);

// Drops each bend that has exactly the x, or exactly the y, of both its neighbours.
void RemoveAlignedBends(LinkRoute& route);

// Sets the two sides from the end segments of a square route.
void DeriveEndSides(LinkRoute& route);

}  // namespace tevrin::squaring
