// Places a walked tree on a grid of depths and columns around its root, which stays.
//
// The main line runs in column 0. The grid's step is the perpendicular spacing in x and the along spacing in y,
// whatever the direction.
#pragma once

#include "hierarchical/tree_layout.h"
#include "tevrin/algorithms/main_line_tree.h"

namespace tevrin::main_line {

// Without a given end, only branches on both sides have a main line between them: the first deepest branch.
void PlaceTree(const NodeList& tree, AlgTevNode* mainEnd, BranchPlacement placement, const TreeStyle& style,
               TevrinAlgorithm& run);

}  // namespace tevrin::main_line
