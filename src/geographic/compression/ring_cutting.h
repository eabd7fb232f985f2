// Opens the rings of the compression's graph, so that shortening one link does not have to bend another.
#pragma once

#include "framework/algorithm.h"

namespace tevrin::compression {

// Marks the longest link of each ring as cut, and of parallel links all but one, until the free links form a forest. A
// link to a frozen node is marked as not to be written back.
void CutRings(CancelPoller& poller, LayoutGraph& graph);

}  // namespace tevrin::compression
