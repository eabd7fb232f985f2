// The last step of the compression: draws the separate blocks together.
#pragma once

#include "framework/algorithm.h"

namespace tevrin::compression {

// Merges the nodes whose discs overlap into clusters. Then each node, the nearest first, slides along its ray from the
// centre to where it is the gap away from those placed before it. That may be outwards. Frozen nodes leave the list.
void CompressToCenter(CancelPoller& poller, LayoutGraph& graph, WKSPoint centre, double gap);

}  // namespace tevrin::compression
