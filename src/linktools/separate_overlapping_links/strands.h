// The geometry of links that run side by side along one path.
//
// A path holds both its ends. A strand is the inner vertices of one link: it starts and ends a stub away from the
// path's ends, so that the link fans out from one port and back in to the other. A positive offset is to the left.
#pragma once

#include <vector>

#include "brimlet/point.h"

namespace tevrin::separation {

using Path = std::vector<WKSPoint>;

// Merges each segment shorter than minLength into its shorter neighbour. The two ends stay.
void RemoveShortSegments(Path& path, double minLength);

// How far along the path the strands reach their offsets. The path is first rid of segments shorter than the gap.
double ComputeEndStub(Path& path, double gap);

// The offset of a group's link. The links take turns left and right of the path; the first of an odd number is on it.
double OffsetInGroup(int index, int groupSize, double gap);

// The first segment must be at least the tolerance long; a later one that is not gives no vertex.
std::vector<WKSPoint> StrandAlong(const Path& path, double offset, double stub, double tolerance);

}  // namespace tevrin::separation
