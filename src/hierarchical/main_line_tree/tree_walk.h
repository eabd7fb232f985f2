// Makes a tree of a connected part. After a walk every node has its depth, links between two depths point away from
// the first node, and every other node has exactly one in-link that is not cut.
//
// Both walks answer the end of the given main line: the first marked end that they meet, if the first node is marked as
// a root. After a cancel the tree is unfit for use.
#pragma once

#include "hierarchical/tree_layout.h"

namespace tevrin::main_line {

// The mark of a link that is no part of the tree, until the tree is placed.
constexpr int32_t kCut = mark::kNotWrittenBack;

inline bool IsCut(const AlgTevLink* link) { return link->state == kCut; }

// Grows the list from its one node, breadth first. A marked end that has further links gets a leaf without a feature,
// which ends the main line in its place and keeps the way ahead of it clear.
AlgTevNode* WalkTree(NodeList& tree, LayoutGraph& graph, CancelPoller& poller);

// For a list that is already complete, and breadth first.
AlgTevNode* WalkSubtree(NodeList& tree, CancelPoller& poller);

}  // namespace tevrin::main_line
