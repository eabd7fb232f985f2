// Packs the branches of a walked tree into columns on one side of column 0.
//
// A parent stands in the column of its first child, and each later subtree lies beyond all that its levels already
// hold. Toward the negative columns the out-links are taken from the last to the first. At a node of the main line the
// packing starts with the main link, so that the links before it go to the negative side and the rest to the positive.
#pragma once

#include "framework/cancel_poller.h"
#include "tevrinlib/link.h"

namespace tevrin::main_line {

// The mark of the nodes and links of the main line, which ends in a leaf.
constexpr int32_t kOnMainLine = 6;

enum class Columns { Negative = -1, Positive = 1 };

void AssignColumns(AlgTevNode* root, int levelCount, Columns side, CancelPoller& poller);

}  // namespace tevrin::main_line
