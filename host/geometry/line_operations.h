// Work along a line, done by hand because it has to keep the line's own order and direction and its vertices exact.
// interfaces/geometry.h says what each operation gives. All coordinates are finite.
#pragma once

#include "host/geometry/measured_line.h"

namespace tevrin::host {

void Reverse(Paths& parts);

// What is left of the parts without repeated points, spikes and loops, and after them the loops.
Paths Untangle(const Paths& parts);
// The same for one part: what is left of it, which may be less than two points, with its loops added to the others.
Path Untangle(const Path& part, Paths& loops);

// To the right for a positive distance.
Path Offset(const Path& path, double distance);

// Where the tangent beyond one end of the line first meets the target.
std::optional<WKSPoint> TangentHit(const MeasuredLine& line, CurveEnd end, const MeasuredLine& target);

// The stretches of the line inside the area that the closed rings bound.
FlatParts StretchesInside(const MeasuredLine& line, const MeasuredLine& rings);

// The stretches of the line along which the other does not run.
FlatParts StretchesApartFrom(const MeasuredLine& line, const MeasuredLine& other);

}  // namespace tevrin::host
