// Builds the corridors that replace two overlapping ones: a shared corridor for each interval, and corridors for what A
// and B have alone before, between and after the intervals.
#pragma once

#include "overlapping/network.h"
#include "overlapping/path_projection.h"

namespace tevrin::corridors {

struct Replacement {
  // What is left of A, which overlaps nothing that A did not.
  std::vector<Corridor*> ofFirstAlone;
  std::vector<Corridor*> others;
};

// There is at least one interval, and they follow one another on both corridors. The caller removes A and B.
Replacement BuildCorridorsFromIntervals(CorridorNetwork& network, const Corridor& a, const Corridor& b,
                                        std::vector<OverlapInterval> intervals);

}  // namespace tevrin::corridors
