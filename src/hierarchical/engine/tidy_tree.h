// The tidy placement of a rooted tree, after Walker: a node lies centred over its children, siblings keep a fixed
// distance, and a subtree that comes too close to one on its left is pushed away, the siblings between following in
// proportion.
//
// The tree is listed breadth first, each level from left to right, with the three fields below set. Levels advance
// along y. The root stays at its `newPosition` and the others get theirs. Distances are between centres.
#pragma once

#include "framework/cancel_poller.h"
#include "tevrinlib/node.h"

namespace tevrin {

// Borrowed fields. The children are given by their indices in the list.
inline int32_t& DepthOf(AlgTevNode* node) { return node->order; }
inline int32_t& FirstChildIndexOf(AlgTevNode* node) { return node->inDegree; }
inline int32_t& LastChildIndexOf(AlgTevNode* node) { return node->outDegree; }
constexpr int32_t kNoChild = -1;

struct TidyDistances {
  // Twice the distance from level to level.
  double levelStep;
  double siblingDistance;
  // The least distance between neighbouring subtrees, below their roots.
  double subtreeDistance;
};

// The levels below the given depth are neither compared nor placed.
void PositionTidyTree(const NodeList& nodes, const TidyDistances& distances, int maxDepth, CancelPoller& poller);

}  // namespace tevrin
