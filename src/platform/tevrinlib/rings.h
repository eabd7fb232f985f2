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

// Grows the list, breadth first, from the node that it holds to the component around it, and marks its nodes and its
// tree. A link that already has a positive mark is not followed and keeps the mark.
void GetClosingLinksAndConnexGraph(NodeList& nodes, LinkList& closingLinks);

// The ring of each closing link, those with most nodes first. A link listed twice counts once.
std::vector<Ring> FindRings(const NodeList& nodes, const LinkList& closingLinks);

}  // namespace tevrin
