// The node boxes that links must avoid, and the detours round them.
//
// A box includes its border. One whose corners coincide is no obstacle, and a link may always leave the box that it
// starts in and enter the one that it ends in.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "containers/envelope_index.h"
#include "tevrinlib/link.h"

namespace tevrin::bypass {

struct NodeBox {
  const AlgTevNode* node = nullptr;
  WKSEnvelope envelope;
  // The place in the order that decides between equally near boxes.
  int rank = 0;
};

struct Detour {
  WKSPoint point;
  // A segment that passes through a box gets a new vertex beside it. One that only touches the box, or ends in it, has
  // its end drawn back to the point.
  bool isInserted = false;
};

class Obstacles {
 public:
  Obstacles(std::vector<NodeBox> boxes, double tolerance);
  Obstacles(const Obstacles&) = delete;
  Obstacles& operator=(const Obstacles&) = delete;

  // Whether a link's path, from port to port, crosses the border of a box.
  bool AreCrossedBy(std::span<const WKSPoint> path) const;

  // For the segment from p to q of a link, round the crossed box whose node is nearest to p. Nothing when the segment
  // is clear, or no way round is found.
  std::optional<Detour> FindDetour(WKSPoint linkEnd, WKSPoint p, WKSPoint q) const;

 private:
  // Where a segment first and last meets the border of a box. The exit is empty when it does so in one place only.
  struct Chord {
    WKSPoint entry;
    WKSPoint exit;
  };

  std::optional<Chord> IntersectSegmentWithBox(WKSPoint p, WKSPoint q, const NodeBox& box) const;
  std::optional<Detour> ComputeDetour(WKSPoint p, WKSPoint q, const Chord& chord, const NodeBox& box) const;
  bool IsUsable(WKSPoint p, WKSPoint candidate) const;
  bool IsSegmentClear(WKSPoint p, WKSPoint q) const;
  int CountEndSegmentCrossings(const NodeBox& box, WKSPoint p, WKSPoint q) const;

  const double tolerance_;
  std::vector<NodeBox> boxes_;
  EnvelopeIndex<NodeBox> index_;
};

}  // namespace tevrin::bypass
