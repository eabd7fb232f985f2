// Decides which vertices of a link that crosses a container's border survive the compression.
#pragma once

#include "framework/algorithm.h"

namespace tevrin::compression {

// Hands the run of vertices at each end of a proxy to the diagram container that it lies in, to travel with it, and
// empties the vertices between the runs. With keepOutside a run also takes the first vertex outside; between two
// containers that one is brought to the margin beyond the border.
void KeepContainerVertices(CancelPoller& poller, const LinkList& links, double margin, bool keepOutside);

}  // namespace tevrin::compression
