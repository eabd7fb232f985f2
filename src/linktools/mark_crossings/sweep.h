// Finds the crossings of lines with a horizontal line that sweeps down the drawing (Bentley and Ottmann).
#pragma once

#include "framework/cancel_poller.h"
#include "linktools/mark_crossings/segments.h"

namespace tevrin {

struct CrossingRecord {
  WKSPoint point;
  // The lines that run horizontally through the point, in the order in which they are offered the mark.
  std::vector<int> horizontalLinks;
};

// From top to bottom and, on one line, from left to right. A cancel leaves the list incomplete.
std::vector<CrossingRecord> FindCrossings(std::span<const std::vector<WKSPoint>> lines, const CrossingRules& rules,
                                          double tolerance, CancelPoller& poller);

}  // namespace tevrin
