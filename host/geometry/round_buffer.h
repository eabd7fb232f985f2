// The buffer of a short line, such as the single segments and the pieces of a street or two that the library buffers
// most often, worked out here as the engine works it out, point for point and in the same order, without the engine's
// general noding and polygon building: those find nothing to do on an outline that does not cross itself.
#pragma once

#include <optional>
#include <span>

#include "host/geometry/measured_line.h"

namespace tevrin::host {

// The closed outline, clockwise, along the line's left side, round its far end, back along its right side and round its
// near end. No answer where the engine's general way is taken, or one that is not followed here: a distance that is
// not above zero or not finite, a closed line or one with a repeated point, more than a few points, a corner that the
// engine would drop first or whose turn it would have to look at closely, a line that doubles back, and an outline
// that comes next to itself.
std::optional<Path> RoundBufferOfLine(std::span<const WKSPoint> line, double distance);

}  // namespace tevrin::host
