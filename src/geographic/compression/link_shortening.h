// Shortens the links of the compression's forest.
#pragma once

#include "framework/algorithm.h"

namespace tevrin::compression {

// For each free link, the end with fewer links slides along it towards the other, with all that hangs from that end,
// until one of the moving discs comes within the gap of a standing one. Sweeps repeat until nothing moves, up to a
// limit. The free links must form a forest. Frozen nodes and nodes without links neither move nor stand in the way.
void ShortenLinks(TevrinAlgorithm& algorithm, LayoutGraph& graph, double gap);

}  // namespace tevrin::compression
