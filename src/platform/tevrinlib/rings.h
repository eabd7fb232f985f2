// Finds the rings of a directed layout graph, whichever way its links run.
//
// A component is walked once into a spanning tree, whose links carry mark::kWalked. Every other link closes exactly
// one ring with that tree.
#pragma once

#include <vector>

#include "tevrinlib/link.h"

namespace tevrin {

namespace mark {

// A node that a walk has reached, or the link by which it did.
constexpr int32_t kWalked = 3;

}  // namespace mark

// A closed run: the last entry repeats the first.
using Ring = std::vector<AlgTevNode*>;

// Turns the list from the one node that it holds into the component around that node, and marks its nodes and its tree.
// A link that already has a positive mark is not followed and keeps the mark.
//
// The walk goes depth first from the rightmost node, which then heads the list, and always takes the sharpest turn to
// the right. So it runs counter-clockwise round the outline of a mesh before it takes any short cut through it.
void GetClosingLinksAndConnexGraph(NodeList& nodes, LinkList& closingLinks);

// The ring of each closing link, those with most nodes first. A link listed twice counts once.
std::vector<Ring> FindRings(const NodeList& nodes, const LinkList& closingLinks);

// Only a ring with most nodes, in the direction of the walk; empty when there is none. It takes the lists as
// GetClosingLinksAndConnexGraph left them, whose rings together could fill the square of the component's size.
Ring FindLargestRing(const NodeList& nodes, const LinkList& closingLinks);

}  // namespace tevrin
