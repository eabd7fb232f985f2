// What lay within the working width of a corridor's pieces when it was made, and what lies of a line inside that.
//
// Where every piece is a single segment, the area keeps the buffer of each piece apart, as a convex ring, and what lies
// of a line inside the area is what lies inside any of the rings: plain arithmetic on each segment of the line. Uniting
// a few hundred buffers costs the host far more than every question that is asked of their union afterwards, so the
// union is made only where the rings cannot tell: of the rings that come next to nothing near a line that only grazes a
// ring, and of all for whether an area meets another or holds a line when a border passes next to nothing away. Where a
// ring cuts the line, the host places the cut on that ring's buffer, where it would place it on the union but for
// rounding: later stages compare places exactly. An area with a bent piece unites the buffers at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tevrinlib/curve.h"

namespace tevrin::corridors {

// What lies of a line inside an area: its stretches, in the line's own order and direction, touching ones joined.
class Stretches {
 public:
  // A stretch before it is cut: its points as the rings place them, and their length. Each end that the host is to
  // place lies within the margin of that place, along the line.
  struct Placed {
    std::vector<WKSPoint> points;
    double length = 0;
    double margin = 0;
  };

  Stretches() = default;
  // As the host clipped them.
  explicit Stretches(Curve clipped) : length_(clipped.Length()), clipped_(std::move(clipped)) {}
  // Missing when one of them is.
  static Stretches OfParts(std::vector<Curve> parts);
  // Cut only when their length or parts are asked for, or one by one. Until then their length is known to lie within a
  // margin of the sum of the placed ones.
  Stretches(std::function<Curve(size_t)> cut, std::vector<Placed> placed, double margin);

  double Length() const {
    Cut();
    return length_;
  }
  // Bounds of Length that need no cut.
  double LeastLength() const { return IsUncut() ? length_ - margin_ : length_; }
  double MostLength() const { return IsUncut() ? length_ + margin_ : length_; }
  bool IsEmpty() const {
    Cut();
    return clipped_ ? clipped_.IsEmpty() : parts_.empty();
  }
  std::vector<Curve> Parts() const {
    Cut();
    return clipped_ ? clipped_.Parts().value_or(std::vector<Curve>()) : parts_;
  }

  // The stretches as placed while none is cut; none where they are cut or the host clipped them.
  std::span<const Placed> Uncut() const {
    return IsUncut() ? std::span<const Placed>(placed_) : std::span<const Placed>();
  }
  // One of those, cut alone as all of them are cut; missing when the host fails.
  Curve CutOne(size_t stretch) const { return cut_(stretch); }

 private:
  bool IsUncut() const { return cut_ && !isCut_; }
  void Cut() const;

  mutable double length_ = 0;
  double margin_ = 0;
  mutable Curve clipped_;
  mutable std::vector<Curve> parts_;
  std::vector<Placed> placed_;
  std::function<Curve(size_t)> cut_;
  mutable bool isCut_ = false;
};

// An edge of a convex ring as a clip walks it: where it starts, which way it runs, turned so that the ring lies on its
// left, and how long it is.
struct RingEdge {
  WKSPoint start;
  WKSPoint turned;
  double length = 0;
};

// The boxes of what lies towards the start and towards the end of a line.
using PerSideBoxes = std::array<WKSEnvelope, 2>;

// What the clips need of a ring beside its points: its box, as WKSEnvelope::Of takes it, and which way it turns, +1
// anticlockwise and -1 clockwise, as the sign of its area summed over its edges tells it.
struct RingShape {
  WKSEnvelope box;
  double turn = 0;
};
RingShape ShapeOfRing(std::span<const WKSPoint> ring);

class CorridorArea {
 public:
  // Missing.
  CorridorArea() = default;
  explicit CorridorArea(Area united);
  // The buffers of single segments, each given with its ring, in the order in which a union would take them.
  struct Buffer {
    Curve line;
    std::vector<WKSPoint> ring;
    Area area;                                      // made when first needed, if missing
    std::optional<RingShape> shape = std::nullopt;  // taken from the ring's points, if missing
  };
  CorridorArea(std::vector<Buffer> buffers, double width);

  explicit operator bool() const { return state_ != nullptr; }
  bool IsKeptApart() const { return state_ && !state_->buffers.empty(); }

  WKSEnvelope Envelope() const { return state_ ? state_->envelope : WKSEnvelope(); }
  // Where the buffers are kept apart and the rings can tell, the stretches are cut when first asked for.
  Stretches Clip(const Curve& curve) const;
  // Both answer false when the host cannot tell.
  bool Intersects(const CorridorArea& other) const;
  bool Contains(const Curve& curve) const;
  // Made on the first call when the buffers are kept apart.
  Area United() const;

 private:
  // A place on a curve: a segment, and a fraction of it. The ends of a segment are exact, as the host keeps them.
  struct Place {
    size_t segment = 0;
    double fraction = 0;
    double along = 0;
    size_t ring = 0;  // whose border it lies on, when it lies inside the curve's ends

    bool IsEnd(std::span<const WKSPoint> points) const { return segment + 2 == points.size() && fraction == 1; }
  };
  struct Stretch {
    Place from;
    Place to;
    double length = 0;  // of the whole curve, as its segments add up
  };

  // What lies inside the rings, in the order of the curve, overlapping stretches joined. An inset draws every edge of
  // the rings in by so much, or pushes it out when below zero.
  std::vector<Stretch> JoinedStretches(std::span<const WKSPoint> points, double inset = 0) const;
  // The same with no inset, unless a segment of the curve stays within the margin of a ring's border for more than a
  // short way: running along the border, or crossing it so slantwise that rounding alone decides where the cut lies, or
  // whether the segment is inside at all. A segment that only touches the border, or ends on it, leaves that band soon.
  std::optional<std::vector<Stretch>> JoinedStretchesOffBorders(std::span<const WKSPoint> points, double margin) const;
  // The stretch of a segment that lies so far along the curve and is so long, between two fractions of it.
  static Stretch StretchOf(std::span<const WKSPoint> points, size_t segment, double along, double length,
                           std::pair<double, double> fractions, size_t ring);
  // Sorted along the curve, which is so long, and overlapping ones joined.
  static std::vector<Stretch> Joined(std::vector<Stretch> inside, double along);
  // The host's clips of one curve by the buffers of single rings, each made once.
  using RingClips = std::vector<std::pair<size_t, std::optional<std::vector<Curve>>>>;
  Curve Cut(const Curve& curve, const Stretch& stretch, RingClips& clips) const;
  // The stretch as Cut makes it, but for the cuts, which it takes where the rings place them.
  static Stretches::Placed Placing(std::span<const WKSPoint> points, const Stretch& stretch, double margin);
  // Where the host's clip by the ring's buffer ends, at the end of it nearest to the place.
  std::optional<WKSPoint> CutPoint(const Curve& curve, const Place& place, bool atStart, RingClips& clips) const;
  const Area& BufferArea(size_t ring) const;
  // The union of the buffers whose rings come within the margin of the curve, in the order of the rings.
  Area UnionNear(std::span<const WKSPoint> points, double margin) const;

  struct Ring {
    std::vector<WKSPoint> points;
    WKSEnvelope box;
    double turn = 0;  // +1 anticlockwise
    // Where its edges of some length lie in the edges of the area, in the order of the ring, once a clip asked for
    // them.
    mutable std::optional<size_t> firstEdge;
    mutable size_t edgeCount = 0;
  };
  struct State {
    mutable std::vector<Buffer> buffers;
    std::vector<Ring> rings;
    // Those of the rings once more, in a row of their own, for the scans that pass over most rings.
    std::vector<WKSEnvelope> boxes;
    mutable std::vector<RingEdge> edges;
    double width = 0;
    WKSEnvelope envelope;
    mutable std::optional<Area> united;
  };

  std::span<const RingEdge> EdgesOf(const Ring& ring) const;

  std::shared_ptr<const State> state_;
};

// The stretch [low, high] of a segment, as fractions of it, that lies inside a convex ring, its border included. No
// answer when nothing does or only a single point. An inset draws every edge of the ring in by so much first.
std::optional<std::pair<double, double>> ClipSegmentToConvexRing(std::span<const WKSPoint> ring, WKSPoint from,
                                                                 WKSPoint to, double inset = 0);

// What ClipSegmentToConvexRing finds with the insets -margin, 0 and +margin, found at once.
struct ConvexRingBands {
  std::optional<std::pair<double, double>> outer;
  std::optional<std::pair<double, double>> plain;
  std::optional<std::pair<double, double>> inner;
};
ConvexRingBands ClipSegmentToConvexRingBands(std::span<const WKSPoint> ring, WKSPoint from, WKSPoint to, double margin);

// Whether a segment lies so far from the line from start to end that the ring of the line's buffer at the width, with
// its edges pushed out by the margin, holds none of it, beyond doubt. Clips by the ring need not be asked then.
bool LiesBeyondBuffer(WKSPoint start, WKSPoint end, WKSPoint from, WKSPoint to, double width, double margin);

// How two convex rings lie, as the widest gap between them across the line of an edge of either tells it: apart by
// more than the margin, overlapping by more than it, or close.
enum class RingsLie { Apart, Close, Overlapping };
RingsLie HowConvexRingsLie(std::span<const WKSPoint> a, std::span<const WKSPoint> b, double margin);

// The ring of the buffer of a stretch of a straight line, made from the ring of the whole line: the round ends are
// carried along the line to the ends of the stretch, wherever these lie on it.
std::vector<WKSPoint> RingOfStretch(std::span<const WKSPoint> ringOfLine, std::span<const WKSPoint> line,
                                    std::span<const WKSPoint> stretch);
// For each point of the ring of the whole line, 1 when it lies nearer the line's end than its start and so is carried
// along with that end, else 0. A line's many stretches share it.
std::vector<uint8_t> EndsOfRing(std::span<const WKSPoint> ringOfLine, std::span<const WKSPoint> line);
std::vector<WKSPoint> RingOfStretch(std::span<const WKSPoint> ringOfLine, std::span<const uint8_t> towardsEnd,
                                    std::span<const WKSPoint> line, std::span<const WKSPoint> stretch);
// The shape of the ring of a stretch, as its points give it, told without reading them all: its box from the boxes of
// the points of the whole line's ring that are carried with each end, as a shift moves each bound as it moves the
// points; and its turn from three of its corners, where those enclose so much that rounding cannot change the sign of
// the area. None where a bound is zero, a point is not finite, or the corners cannot tell.
std::optional<RingShape> ShapeOfStretchRing(std::span<const WKSPoint> ring, const PerSideBoxes& boxesOfEnds,
                                            std::span<const WKSPoint> line, std::span<const WKSPoint> stretch);
// The boxes of the points of the whole line's ring that are carried with its start and with its end; both empty where a
// point is not finite.
PerSideBoxes BoxesOfRingEnds(std::span<const WKSPoint> ringOfLine, std::span<const uint8_t> towardsEnd);

}  // namespace tevrin::corridors
