// Reroutes the links that cross or overlap their neighbours.
//
// A link tries all sixteen pairs of sides and keeps the route with the fewest conflicts, and among those the fewest
// bends. When it changes a side, the other links at that node get another turn. Preserved paths count in the conflicts
// of others but never move.
#pragma once

#include "framework/cancel_poller.h"
#include "linktools/square_links/records.h"

namespace tevrin::squaring {

// How often two routes touch, less the ends that they share. Counting touches stops once it is past the limit.
int CountRouteCrossings(const LinkRoute& a, const LinkRoute& b, int limit, double tolerance);

// How the conflicts of a route are counted. Either way gives the same counts; counting in bulk pays where links have
// many neighbours, and the choice by neighbourhood makes it there.
enum class ConflictCount { ByNeighbourhood, Pairwise, InBulk };

// The routes are in the order of their ranks, and all have been routed. After a cancel each keeps its best so far.
void ResolveAllConflicts(CancelPoller& poller, std::span<LinkRoute* const> routes, double unitLength, double tolerance,
                         ConflictCount counting = ConflictCount::ByNeighbourhood);

}  // namespace tevrin::squaring
