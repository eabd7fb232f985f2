// Places along a line of two or more points, as a ratio of its length: 0 at its start and 1 at its end.
#pragma once

#include <span>

#include "brimlet/point.h"

namespace tevrin::host {

WKSPoint PointAtRatio(std::span<const WKSPoint> line, double ratio);
// The first of the places that lie nearest to the point.
double RatioNearest(std::span<const WKSPoint> line, WKSPoint point);

}  // namespace tevrin::host
