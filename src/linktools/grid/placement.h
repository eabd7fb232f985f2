// Gives every node a grid point of its own.
//
// A node looks at the borders of ever larger windows around itself, and takes the nearest point that it can have on
// the first border that offers one. It can have a point that is free or held by a node lying strictly farther from it;
// that node then looks on. Of equally near points the first wins, in the order bottom row, top row, left column, right
// column, each by rising coordinate. The grid points are the whole multiples of the step.
#pragma once

#include "framework/cancel_poller.h"
#include "tevrinlib/node.h"

namespace tevrin::grid {

// Fails with E_INVALIDARG, and moves nothing, when a step is not positive or the cells cannot be numbered in 64 bits.
HRESULT MoveOntoGrid(CancelPoller& poller, const NodeList& nodes, WKSPoint step);

}  // namespace tevrin::grid
