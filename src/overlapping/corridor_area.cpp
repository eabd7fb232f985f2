#include "overlapping/corridor_area.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace tevrin::corridors {
namespace {

// Of the working width: far above the rounding of the rings and of where a segment meets them, far below any stretch
// that matters.
constexpr double kGrazing = 1e-7;
// How far along a segment, in grazing margins, the band between a ring's border drawn in and pushed out by the margin
// may reach where the segment enters or leaves the ring: a crossing at about a tenth of a degree or steeper, where
// rounding moves the cut far less than the margin. Spokes of a crowded hub cross each other's rings at less than a
// degree.
constexpr double kSlant = 1000;
// Room for the stretches that a curve's clip finds before it needs more.
constexpr size_t kFewStretches = 8;

// +1 when the ring runs anticlockwise, -1 when clockwise.
double TurnOf(std::span<const WKSPoint> ring) {
  double twiceArea = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) twiceArea += ring[i].Cross(ring[i + 1]);
  return twiceArea > 0 ? 1 : -1;
}

// The ring's box as WKSEnvelope::Of takes it and its turn as TurnOf does, in one pass: a corridor at a hub has a ring
// for each of hundreds of pieces.
std::pair<WKSEnvelope, double> BoxAndTurnOf(std::span<const WKSPoint> ring) {
  WKSEnvelope box;
  double xMin = box.xMin, yMin = box.yMin, xMax = box.xMax, yMax = box.yMax;
  double twiceArea = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const WKSPoint point = ring[i];
    // A point box is empty only where a coordinate is missing.
    if (point.x <= point.x && point.y <= point.y) {
      xMin = std::min(xMin, point.x);
      yMin = std::min(yMin, point.y);
      xMax = std::max(xMax, point.x);
      yMax = std::max(yMax, point.y);
    }
    if (i + 1 < ring.size()) twiceArea += point.Cross(ring[i + 1]);
  }
  box = {xMin, yMin, xMax, yMax};
  return {box, twiceArea > 0 ? 1 : -1};
}

// What ClipSegmentToConvexRing finds, for a ring of at least three corners that turns the given way.
std::optional<std::pair<double, double>> ClipToRing(std::span<const WKSPoint> ring, double turn, WKSPoint from,
                                                    WKSPoint to, double inset) {
  const WKSPoint along = to - from;
  double low = 0;
  double high = 1;
  // Inside each edge, the points of the segment that lie on its inner side or on it.
  for (size_t i = 0; i + 1 < ring.size() && low <= high; ++i) {
    const WKSPoint edge = ring[i + 1] - ring[i];
    if (edge.x == 0 && edge.y == 0) continue;
    const double atStart = turn * edge.Cross(from - ring[i]) - (inset == 0 ? 0 : inset * edge.Norm());
    const double rate = turn * edge.Cross(along);
    if (rate == 0) {
      if (atStart < 0) return {};
    } else if (rate > 0) {
      low = std::max(low, -atStart / rate);
    } else {
      high = std::min(high, -atStart / rate);
    }
  }
  if (!(low < high)) return {};
  return std::pair(low, high);
}

// The edges of some length of a ring that turns the given way, as ClipToRingBands walks them.
void AddEdges(std::span<const WKSPoint> ring, double turn, std::vector<RingEdge>& edges) {
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const WKSPoint edge = ring[i + 1] - ring[i];
    if (edge.x == 0 && edge.y == 0) continue;
    edges.push_back({ring[i], edge * turn, edge.Norm()});
  }
}

// What ClipToRing finds with the insets -margin, 0 and +margin, in one walk over the edges: each edge's sums are taken
// once for the three. ClipToRing stops where its low end passes its high end; as the one only grows and the other only
// shrinks, the walk to the last edge ends with them passed as well, so that nothing else need stop it.
// The edges are those of AddEdges: turning an edge first gives its sums exactly as ClipToRing turns them after, as a
// turn is only a sign, but for the sign of a zero, which leaves the answer as it is.
ConvexRingBands ClipToRingBands(std::span<const RingEdge> edges, WKSPoint from, WKSPoint to, double margin) {
  const WKSPoint along = to - from;
  double lowOuter = 0, lowPlain = 0, lowInner = 0;
  double highOuter = 1, highPlain = 1, highInner = 1;
  bool isOuterOut = false, isPlainOut = false, isInnerOut = false;
  for (const RingEdge& edge : edges) {
    const double side = edge.turned.Cross(from - edge.start);
    const double band = margin * edge.length;
    // As ClipToRing takes them: less the inset times the edge's length, and nothing taken off for no inset.
    const double atOuter = side - (-band);
    const double atPlain = side - 0;
    const double atInner = side - band;
    const double rate = edge.turned.Cross(along);
    if (rate == 0) {
      isOuterOut = isOuterOut || atOuter < 0;
      isPlainOut = isPlainOut || atPlain < 0;
      isInnerOut = isInnerOut || atInner < 0;
    } else if (rate > 0) {
      lowOuter = std::max(lowOuter, -atOuter / rate);
      lowPlain = std::max(lowPlain, -atPlain / rate);
      lowInner = std::max(lowInner, -atInner / rate);
    } else {
      highOuter = std::min(highOuter, -atOuter / rate);
      highPlain = std::min(highPlain, -atPlain / rate);
      highInner = std::min(highInner, -atInner / rate);
    }
  }
  const auto stretch = [](bool isOut, double low, double high) -> std::optional<std::pair<double, double>> {
    if (isOut || !(low < high)) return {};
    return std::pair(low, high);
  };
  return {stretch(isOuterOut, lowOuter, highOuter), stretch(isPlainOut, lowPlain, highPlain),
          stretch(isInnerOut, lowInner, highInner)};
}

// The widest gap between two convex rings across the line of an edge of either, measured from that edge outwards. Above
// zero they lie at least that far apart; below zero they overlap, and must move that far at least to come apart. Once
// a gap wider than enough is found, that one is given. Below -enough only that it lies there is told: an edge beyond
// which a corner of the other reaches by more than enough cannot lift the widest gap out of that range.
double Separation(std::span<const WKSPoint> a, double turnOfA, std::span<const WKSPoint> b, double turnOfB,
                  double enough) {
  double widest = -std::numeric_limits<double>::infinity();
  for (const auto& [own, turn, far] : {std::tuple(a, turnOfA, b), std::tuple(b, turnOfB, a)}) {
    for (size_t i = 0; i + 1 < own.size(); ++i) {
      const WKSPoint edge = own[i + 1] - own[i];
      const double length = edge.Norm();
      if (length == 0) continue;
      double gap = std::numeric_limits<double>::infinity();
      // A gap no wider than the widest cannot widen it, nor one that already tells an overlap.
      for (size_t j = 0; j < far.size() && !(gap <= widest) && !(gap < -enough); ++j) {
        gap = std::min(gap, -turn * edge.Cross(far[j] - own[i]) / length);
      }
      widest = std::max(widest, gap);
      if (widest > enough) return widest;
    }
  }
  return widest;
}

RingsLie HowRingsLie(std::span<const WKSPoint> a, double turnOfA, std::span<const WKSPoint> b, double turnOfB,
                     double margin) {
  const double separation = Separation(a, turnOfA, b, turnOfB, margin);
  return separation < -margin ? RingsLie::Overlapping : separation <= margin ? RingsLie::Close : RingsLie::Apart;
}

}  // namespace

Stretches Stretches::OfParts(std::vector<Curve> parts) {
  Stretches stretches;
  for (const Curve& part : parts) {
    if (!part) return {};
    stretches.length_ += part.Length();
  }
  stretches.parts_ = std::move(parts);
  return stretches;
}

Stretches::Stretches(std::function<Curve(size_t)> cut, std::vector<Placed> placed, double margin)
    : margin_(margin), placed_(std::move(placed)), cut_(std::move(cut)) {
  for (const Placed& stretch : placed_) length_ += stretch.length;
}

void Stretches::Cut() const {
  if (!IsUncut()) return;
  isCut_ = true;
  std::vector<Curve> parts;
  for (size_t i = 0; i < placed_.size(); ++i) parts.push_back(cut_(i));
  Stretches made = OfParts(std::move(parts));
  length_ = made.length_;
  parts_ = std::move(made.parts_);
}

CorridorArea::CorridorArea(Area united) {
  if (!united) return;
  auto state = std::make_shared<State>();
  state->envelope = united.Envelope();
  state->united = std::move(united);
  state_ = std::move(state);
}

CorridorArea::CorridorArea(std::vector<Buffer> buffers, double width) {
  auto state = std::make_shared<State>();
  state->rings.reserve(buffers.size());
  state->boxes.reserve(buffers.size());
  for (Buffer& buffer : buffers) {
    const auto [box, turn] =
        buffer.shape ? std::pair(buffer.shape->box, buffer.shape->turn) : BoxAndTurnOf(buffer.ring);
    state->envelope.Unite(box);
    state->rings.push_back({std::move(buffer.ring), box, turn, {}});
    state->boxes.push_back(box);
  }
  state->buffers = std::move(buffers);
  state->width = width;
  state_ = std::move(state);
}

Area CorridorArea::United() const {
  if (!state_) return {};
  if (!state_->united) {
    std::vector<Area> parts;
    for (size_t ring = 0; ring < state_->buffers.size(); ++ring) parts.push_back(BufferArea(ring));
    state_->united = Area::UnionOf(std::move(parts));
  }
  return *state_->united;
}

Area CorridorArea::UnionNear(std::span<const WKSPoint> points, double margin) const {
  const WKSEnvelope box = WKSEnvelope::Of(points).Expanded(margin);
  std::vector<Area> near;
  for (size_t r = 0; r < state_->rings.size(); ++r) {
    const Ring& ring = state_->rings[r];
    if (ring.points.size() < 4 || !ring.box.Intersects(box)) continue;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      if (ClipToRing(ring.points, ring.turn, points[i], points[i + 1], -margin)) {
        near.push_back(BufferArea(r));
        break;
      }
    }
  }
  return near.size() == state_->rings.size() ? United() : Area::UnionOf(std::move(near));
}

std::span<const RingEdge> CorridorArea::EdgesOf(const Ring& ring) const {
  std::vector<RingEdge>& edges = state_->edges;
  if (!ring.firstEdge) {
    // Rings of one area are alike, and most are clipped once they are.
    if (edges.empty()) edges.reserve(state_->rings.size() * ring.points.size());
    ring.firstEdge = edges.size();
    AddEdges(ring.points, ring.turn, edges);
    ring.edgeCount = edges.size() - *ring.firstEdge;
  }
  return {edges.data() + *ring.firstEdge, ring.edgeCount};
}

const Area& CorridorArea::BufferArea(size_t ring) const {
  Buffer& buffer = state_->buffers[ring];
  if (!buffer.area) buffer.area = buffer.line.Buffer(state_->width);
  return buffer.area;
}

Stretches CorridorArea::Clip(const Curve& curve) const {
  if (!state_ || !curve) return {};
  if (!IsKeptApart()) return Stretches(state_->united->Clip(curve));

  const std::span<const WKSPoint> points = curve.Points();
  // What only grazes the rings, a gap between them that is next to nothing, and an end next to one of the curve's own
  // are the host's to judge. Only the rings that come that near the curve can shape what their union holds of it; most
  // often the curve ends on the border of one, where a cut was placed before.
  const double graze = kGrazing * state_->width;
  // Along a border the host's union may hold the curve where no single buffer does, as its noding of them all decides:
  // only the union of them all gives what it gives.
  std::optional<std::vector<Stretch>> offBorders = JoinedStretchesOffBorders(points, graze);
  if (!offBorders) return Stretches(United().Clip(curve));
  const std::vector<Stretch>& inside = *offBorders;
  const double length = inside.empty() ? 0 : inside.back().length;
  for (size_t i = 0; i < inside.size(); ++i) {
    const auto& [from, to, _] = inside[i];
    if (to.along - from.along < graze || (i > 0 && from.along - inside[i - 1].to.along < graze) ||
        (from.along > 0 && from.along < graze) || (!to.IsEnd(points) && to.along > length - graze)) {
      return Stretches(UnionNear(points, graze).Clip(curve));
    }
  }
  if (inside.empty()) return Stretches::OfParts({});
  // Many clips are only measured, and the rings measure them to far less than the grazing margin at each cut.
  std::vector<Stretches::Placed> placed;
  placed.reserve(inside.size());
  for (const Stretch& stretch : inside) placed.push_back(Placing(points, stretch, graze));
  const double margin = 2 * graze * static_cast<double>(inside.size());
  auto cut = [area = *this, curve, joined = std::move(*offBorders), clips = std::make_shared<RingClips>()](
                 size_t stretch) { return area.Cut(curve, joined[stretch], *clips); };
  return Stretches(std::move(cut), std::move(placed), margin);
}

Stretches::Placed CorridorArea::Placing(std::span<const WKSPoint> points, const Stretch& stretch, double margin) {
  // As Cut and CutPoint take the points, with the host's cuts where the rings place them.
  const auto placedAt = [&](const Place& place) {
    const WKSPoint from = points[place.segment];
    if (place.fraction == 0) return from;
    const WKSPoint to = points[place.segment + 1];
    return place.fraction == 1 ? to : from + (to - from) * place.fraction;
  };
  Stretches::Placed placed = {{}, stretch.to.along - stretch.from.along, margin};
  if (stretch.from.along == 0 && stretch.to.IsEnd(points)) {
    placed.points.assign(points.begin(), points.end());
    return placed;
  }
  placed.points.push_back(placedAt(stretch.from));
  for (size_t vertex = stretch.from.segment + 1; vertex <= stretch.to.segment; ++vertex) {
    placed.points.push_back(points[vertex]);
  }
  if (stretch.to.fraction > 0) placed.points.push_back(placedAt(stretch.to));
  return placed;
}

std::vector<CorridorArea::Stretch> CorridorArea::JoinedStretches(std::span<const WKSPoint> points, double inset) const {
  std::vector<Stretch> inside;
  double along = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const double length = points[i].Distance(points[i + 1]);
    const WKSEnvelope box = WKSEnvelope::Of(points.subspan(i, 2));
    for (size_t r = 0; r < state_->rings.size(); ++r) {
      const Ring& ring = state_->rings[r];
      if (!ring.box.Expanded(std::max(-inset, 0.0)).Intersects(box)) continue;
      if (ring.points.size() < 4) continue;
      if (const auto stretch = ClipToRing(ring.points, ring.turn, points[i], points[i + 1], inset)) {
        inside.push_back(StretchOf(points, i, along, length, *stretch, r));
      }
    }
    along += length;
  }
  return Joined(std::move(inside), along);
}

std::optional<std::vector<CorridorArea::Stretch>> CorridorArea::JoinedStretchesOffBorders(
    std::span<const WKSPoint> points, double margin) const {
  std::vector<Stretch> inside;
  // Most curves are single segments that cross a few rings.
  inside.reserve(std::min<size_t>(state_->rings.size() * (points.size() - 1), kFewStretches));
  double along = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const WKSPoint from = points[i];
    const WKSPoint to = points[i + 1];
    const double length = from.Distance(to);
    const double reach = kSlant * margin / length;
    const WKSEnvelope box = WKSEnvelope::Of(points.subspan(i, 2));
    const WKSEnvelope near = box.Expanded(margin);
    for (size_t r = 0; r < state_->rings.size(); ++r) {
      if (!state_->boxes[r].Intersects(near)) continue;
      const Ring& ring = state_->rings[r];
      if (ring.points.size() < 4) continue;
      const std::span<const WKSPoint> line = state_->buffers[r].line.Points();
      if (line.size() == 2 && LiesBeyondBuffer(line[0], line[1], from, to, state_->width, margin)) continue;
      const auto [outer, plain, inner] = ClipToRingBands(EdgesOf(ring), from, to, margin);
      // A segment that ends on the border, or touches a corner, leaves the band soon.
      if (outer && (!inner ? outer->second - outer->first > reach
                           : inner->first - outer->first > reach || outer->second - inner->second > reach)) {
        return {};
      }
      if (plain && ring.box.Intersects(box)) inside.push_back(StretchOf(points, i, along, length, *plain, r));
    }
    along += length;
  }
  return Joined(std::move(inside), along);
}

CorridorArea::Stretch CorridorArea::StretchOf(std::span<const WKSPoint> points, size_t segment, double along,
                                              double length, std::pair<double, double> fractions, size_t ring) {
  const auto placeAt = [&](double fraction) {
    const double at = along + fraction * length;
    if (fraction == 1 && segment + 2 < points.size()) return Place{segment + 1, 0, at, ring};
    return Place{segment, fraction, at, ring};
  };
  return {placeAt(fractions.first), placeAt(fractions.second)};
}

std::vector<CorridorArea::Stretch> CorridorArea::Joined(std::vector<Stretch> inside, double along) {
  std::ranges::sort(inside, {}, [](const Stretch& stretch) { return std::pair(stretch.from.along, stretch.to.along); });

  // Joined in place: the stretches kept lie at the front, and each later one either extends the last kept or follows
  // it.
  size_t kept = 0;
  for (const Stretch& stretch : inside) {
    if (kept > 0 && stretch.from.along <= inside[kept - 1].to.along) {
      if (stretch.to.along > inside[kept - 1].to.along) inside[kept - 1].to = stretch.to;
    } else {
      inside[kept++] = stretch;
    }
  }
  inside.resize(kept);
  for (Stretch& stretch : inside) stretch.length = along;
  return inside;
}

Curve CorridorArea::Cut(const Curve& curve, const Stretch& stretch, RingClips& clips) const {
  const std::span<const WKSPoint> points = curve.Points();
  if (stretch.from.along == 0 && stretch.to.IsEnd(points)) return curve;
  const std::optional<WKSPoint> start = CutPoint(curve, stretch.from, true, clips);
  const std::optional<WKSPoint> end = CutPoint(curve, stretch.to, false, clips);
  if (!start || !end) return {};
  std::vector<WKSPoint> part = {*start};
  for (size_t vertex = stretch.from.segment + 1; vertex <= stretch.to.segment; ++vertex) part.push_back(points[vertex]);
  if (stretch.to.fraction > 0) part.push_back(*end);
  return curve.WithPoints(part);
}

std::optional<WKSPoint> CorridorArea::CutPoint(const Curve& curve, const Place& place, bool atStart,
                                               RingClips& clips) const {
  const std::span<const WKSPoint> points = curve.Points();
  const WKSPoint from = points[place.segment];
  if (place.fraction == 0) return from;
  const WKSPoint to = points[place.segment + 1];
  if (place.fraction == 1) return to;
  const WKSPoint estimate = from + (to - from) * place.fraction;
  auto known = std::ranges::find(clips, place.ring, &RingClips::value_type::first);
  if (known == clips.end()) known = clips.insert(known, {place.ring, BufferArea(place.ring).Clip(curve).Parts()});
  const std::optional<std::vector<Curve>>& cut = known->second;
  if (!cut) return {};
  std::optional<WKSPoint> nearest;
  for (const Curve& part : *cut) {
    const WKSPoint end = atStart ? part.FromPoint() : part.ToPoint();
    if (!nearest || end.Distance(estimate) < nearest->Distance(estimate)) nearest = end;
  }
  return nearest;
}

bool CorridorArea::Intersects(const CorridorArea& other) const {
  if (!state_ || !other.state_) return false;
  // Rings that overlap or lie apart by more than next to nothing answer it without their unions.
  if (IsKeptApart() && other.IsKeptApart()) {
    const double margin = kGrazing * std::max(state_->width, other.state_->width);
    bool isClose = false;
    for (const Ring& ring : state_->rings) {
      const WKSEnvelope box = ring.box.Expanded(margin);
      for (const Ring& far : other.state_->rings) {
        if (!box.Intersects(far.box)) continue;
        const RingsLie lie = HowRingsLie(ring.points, ring.turn, far.points, far.turn, margin);
        if (lie == RingsLie::Overlapping) return true;
        isClose = isClose || lie == RingsLie::Close;
      }
    }
    if (!isClose) return false;
  }
  return United().Intersects(other.United());
}

bool CorridorArea::Contains(const Curve& curve) const {
  if (!state_) return false;
  // A curve that the rings hold with room to spare, or that leaves all of them by more than next to nothing, answers it
  // without their union.
  if (IsKeptApart() && curve.Points().size() >= 2) {
    const std::span<const WKSPoint> points = curve.Points();
    const auto isCovered = [&](double inset) {
      const std::vector<Stretch> inside = JoinedStretches(points, inset);
      return inside.size() == 1 && inside.front().from.along == 0 && inside.front().to.IsEnd(points);
    };
    const double margin = kGrazing * state_->width;
    if (isCovered(margin)) return true;
    if (!isCovered(-margin)) return false;
  }
  return United().Contains(curve);
}

std::optional<std::pair<double, double>> ClipSegmentToConvexRing(std::span<const WKSPoint> ring, WKSPoint from,
                                                                 WKSPoint to, double inset) {
  if (ring.size() < 4) return {};
  return ClipToRing(ring, TurnOf(ring), from, to, inset);
}

bool LiesBeyondBuffer(WKSPoint start, WKSPoint end, WKSPoint from, WKSPoint to, double width, double margin) {
  // Far above the rounding of these sums and of the walk over a ring's edges, which both grow with the coordinates, and
  // far below any width.
  constexpr double kSlack = 1e-5;
  constexpr double kRounding = 1e-9;
  const double largest = std::max({std::abs(start.x), std::abs(start.y), std::abs(end.x), std::abs(end.y),
                                   std::abs(from.x), std::abs(from.y), std::abs(to.x), std::abs(to.y)});
  // The corners of the ring lie on the circles of the width, and an edge pushed out by the margin moves its corners
  // out by less than twice that.
  const double reach = width + 2 * margin + kSlack * width + kRounding * largest;
  const auto squaredToSegment = [](WKSPoint point, WKSPoint a, WKSPoint b) {
    const WKSPoint along = b - a;
    const double lengthSquared = along.NormSquared();
    const double fraction = lengthSquared > 0 ? std::clamp((point - a).Dot(along) / lengthSquared, 0.0, 1.0) : 0.0;
    return (point - a - along * fraction).NormSquared();
  };
  // Most often an end of the segment lies near the line, and that settles it.
  const double reachSquared = reach * reach;
  if (!(squaredToSegment(from, start, end) > reachSquared) || !(squaredToSegment(to, start, end) > reachSquared) ||
      !(squaredToSegment(start, from, to) > reachSquared) || !(squaredToSegment(end, from, to) > reachSquared)) {
    return false;
  }
  // Segments that cross, or next to do so, are not apart, however far their ends lie.
  const auto isLeft = [](WKSPoint a, WKSPoint b, WKSPoint c) { return (b - a).Cross(c - a) > 0; };
  return isLeft(start, end, from) == isLeft(start, end, to) || isLeft(from, to, start) == isLeft(from, to, end);
}

ConvexRingBands ClipSegmentToConvexRingBands(std::span<const WKSPoint> ring, WKSPoint from, WKSPoint to,
                                             double margin) {
  if (ring.size() < 4) return {};
  std::vector<RingEdge> edges;
  AddEdges(ring, TurnOf(ring), edges);
  return ClipToRingBands(edges, from, to, margin);
}

RingsLie HowConvexRingsLie(std::span<const WKSPoint> a, std::span<const WKSPoint> b, double margin) {
  return HowRingsLie(a, TurnOf(a), b, TurnOf(b), margin);
}

std::vector<uint8_t> EndsOfRing(std::span<const WKSPoint> ringOfLine, std::span<const WKSPoint> line) {
  const WKSPoint start = line.front();
  const WKSPoint along = line.back() - start;
  const double middle = along.NormSquared() / 2;
  std::vector<uint8_t> towardsEnd;
  towardsEnd.reserve(ringOfLine.size());
  for (const WKSPoint point : ringOfLine) towardsEnd.push_back((point - start).Dot(along) < middle ? 0 : 1);
  return towardsEnd;
}

std::vector<WKSPoint> RingOfStretch(std::span<const WKSPoint> ringOfLine, std::span<const uint8_t> towardsEnd,
                                    std::span<const WKSPoint> line, std::span<const WKSPoint> stretch) {
  const WKSPoint along = line.back() - line.front();
  // The end of the stretch that lies towards each end of the line.
  const bool runsBack = (stretch.back() - stretch.front()).Dot(along) < 0;
  const WKSPoint nearStart = runsBack ? stretch.back() : stretch.front();
  const WKSPoint nearEnd = runsBack ? stretch.front() : stretch.back();
  const WKSPoint shifts[] = {nearStart - line.front(), nearEnd - line.back()};
  std::vector<WKSPoint> ring(ringOfLine.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = ringOfLine[i] + shifts[towardsEnd[i]];
  return ring;
}

RingShape ShapeOfRing(std::span<const WKSPoint> ring) {
  const auto [box, turn] = BoxAndTurnOf(ring);
  return {box, turn};
}

PerSideBoxes BoxesOfRingEnds(std::span<const WKSPoint> ringOfLine, std::span<const uint8_t> towardsEnd) {
  PerSideBoxes boxes;
  for (size_t i = 0; i < ringOfLine.size(); ++i) {
    // A ring with a point that is not finite has no sum over its edges to tell.
    if (!std::isfinite(ringOfLine[i].x) || !std::isfinite(ringOfLine[i].y)) return {};
    boxes[towardsEnd[i]].Include(ringOfLine[i]);
  }
  return boxes;
}

std::optional<RingShape> ShapeOfStretchRing(std::span<const WKSPoint> ring, const PerSideBoxes& boxesOfEnds,
                                            std::span<const WKSPoint> line, std::span<const WKSPoint> stretch) {
  if (ring.size() < 4 || ring.front() != ring.back()) return {};
  // The shifts of RingOfStretch.
  const WKSPoint along = line.back() - line.front();
  const bool runsBack = (stretch.back() - stretch.front()).Dot(along) < 0;
  const WKSPoint shifts[] = {(runsBack ? stretch.back() : stretch.front()) - line.front(),
                             (runsBack ? stretch.front() : stretch.back()) - line.back()};
  // A shift by the same amount keeps the order of the coordinates that it moves, as it rounds each alike: the least of
  // those moved is the least moved. A zero might come out with either sign, whichever point gave it first.
  RingShape shape;
  for (size_t end = 0; end < 2; ++end) {
    const WKSEnvelope& box = boxesOfEnds[end];
    if (box.IsEmpty()) continue;
    const WKSEnvelope moved = {box.xMin + shifts[end].x, box.yMin + shifts[end].y, box.xMax + shifts[end].x,
                               box.yMax + shifts[end].y};
    const auto isSure = [](double bound) { return std::isfinite(bound) && bound != 0; };
    if (!isSure(moved.xMin) || !isSure(moved.yMin) || !isSure(moved.xMax) || !isSure(moved.yMax)) return {};
    shape.box.Unite(moved);
  }
  if (shape.box.IsEmpty()) return {};
  // The sum over the edges strays from the area by less than this, for coordinates no larger than the largest. The
  // triangle of three corners lies inside the convex ring and turns as it does; where it encloses more than the
  // rounding of both sums, the sum over the edges has the sign of the triangle.
  const double largest = std::max(
      {std::abs(shape.box.xMin), std::abs(shape.box.yMin), std::abs(shape.box.xMax), std::abs(shape.box.yMax)});
  const double count = static_cast<double>(ring.size());
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  const double rounding = 4 * count * count * largest * largest * kEpsilon;
  const size_t third = (ring.size() - 1) / 3;
  const WKSPoint a = ring[0];
  const double twice = (ring[third] - a).Cross(ring[2 * third] - a);
  if (!(std::abs(twice) > 2 * rounding + 64 * largest * largest * kEpsilon)) return {};
  shape.turn = twice > 0 ? 1 : -1;
  return shape;
}

std::vector<WKSPoint> RingOfStretch(std::span<const WKSPoint> ringOfLine, std::span<const WKSPoint> line,
                                    std::span<const WKSPoint> stretch) {
  return RingOfStretch(ringOfLine, EndsOfRing(ringOfLine, line), line, stretch);
}

}  // namespace tevrin::corridors
