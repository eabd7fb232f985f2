// The trees that hang off a ring. Each is copied, laid out by one of the tree layouts, and written back to the graph.
//
// A tree takes every node that it can reach without crossing a ring, a blockade or an earlier tree. Links that would
// close a ring in it, or join it to another, belong to no tree and become straight.
#pragma once

#include "hierarchical/main_ring/ring_placement.h"
#include "hierarchical/tree_layout.h"
#include "tevrin/algorithms/main_ring.h"

namespace tevrin::main_ring {

// Keeps the nodes and links of the ring out of every tree. A blockade among them is one no longer.
void MarkRing(const Ring& ring);

// The site gives the style its direction. After a cancel the tree stays as it was.
void LayoutHangingTree(const TreeSite& site, RingTreeType type, TreeStyle style, TevrinAlgorithm& run);

}  // namespace tevrin::main_ring
