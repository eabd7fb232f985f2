// The buffer of a single segment, the line that the library buffers most often, worked out here as the engine works it
// out, point for point and in the same order, without the engine's general noding and polygon building: those find
// nothing to do on a round-ended band, which never crosses itself.
#pragma once

#include <optional>

#include "host/geometry/measured_line.h"

namespace tevrin::host {

// The closed outline, clockwise, from the end of the segment's left side round its far end and back round its near end.
// No answer where the engine's general way is taken: a distance that is not above zero or not finite, or a segment of
// no length.
std::optional<Path> RoundBufferOfSegment(WKSPoint from, WKSPoint to, double distance);

}  // namespace tevrin::host
