#include "host/geometry/round_buffer.h"

#include <algorithm>
#include <ranges>
#include <vector>

#include "host/geometry/recycled_memory.h"

namespace tevrin::host {
namespace {

// As the engine counts them, and its own value of pi.
constexpr int kSegmentsPerQuarterCircle = 8;
constexpr double kPi = 3.14159265358979323846;
// Of the distance: a point nearer than this to the one before is left out.
constexpr double kNearestVertex = 1e-6;
// Of the distance: the ends of the two sides at an outer corner nearer than this make one corner point.
constexpr double kNearCorner = 1e-3;
// Of the distance: the engine first drops a vertex that lies less than this from the line between its neighbours, on
// the side where the outline is cut short.
constexpr double kShallowCorner = 0.01;
// The most points of a line that is outlined here, which covers the pieces of a few blocks; longer lines go to the
// engine.
constexpr size_t kMostPoints = 6;

enum class Turn { Left, Right, Straight, Unsure };

// The engine's quick test of which way three points turn, where it needs no extended precision: the same sum, and the
// same bound on its rounding. Unsure where the engine would look closer.
Turn TurnAt(WKSPoint a, WKSPoint b, WKSPoint c) {
  constexpr double kSafeEpsilon = 1e-15;
  const double left = (a.x - c.x) * (b.y - c.y);
  const double right = (a.y - c.y) * (b.x - c.x);
  const double det = left - right;
  const auto sign = [](double value) { return value > 0 ? Turn::Left : value < 0 ? Turn::Right : Turn::Straight; };
  double sum = 0;
  if (left > 0) {
    if (right <= 0) return sign(det);
    sum = left + right;
  } else if (left < 0) {
    if (right >= 0) return sign(det);
    sum = -left - right;
  } else {
    return sign(det);
  }
  const double bound = kSafeEpsilon * sum;
  return det >= bound || -det >= bound ? sign(det) : Turn::Unsure;
}

double Distance(WKSPoint a, WKSPoint b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

struct Side {
  WKSPoint from;
  WKSPoint to;
};

// Where the two sides cross inside a corner, worked out as the engine does: about the middle of the box that both
// segments share, where the sums round least. No answer where the engine would take another way: where the two do not
// cross properly, or the place falls outside either.
std::optional<WKSPoint> Crossing(Side p, Side q) {
  const WKSPoint endsP[] = {p.from, p.to};
  const WKSPoint endsQ[] = {q.from, q.to};
  const WKSEnvelope boxP = WKSEnvelope::Of(endsP);
  const WKSEnvelope boxQ = WKSEnvelope::Of(endsQ);
  if (!boxP.Intersects(boxQ)) return {};
  const Turn turns[] = {TurnAt(p.from, p.to, q.from), TurnAt(p.from, p.to, q.to), TurnAt(q.from, q.to, p.from),
                        TurnAt(q.from, q.to, p.to)};
  if (std::ranges::any_of(turns, [](Turn turn) { return turn == Turn::Unsure || turn == Turn::Straight; })) return {};
  if (turns[0] == turns[1] || turns[2] == turns[3]) return {};
  const double midX = (std::max(boxP.xMin, boxQ.xMin) + std::min(boxP.xMax, boxQ.xMax)) / 2.0;
  const double midY = (std::max(boxP.yMin, boxQ.yMin) + std::min(boxP.yMax, boxQ.yMax)) / 2.0;
  const WKSPoint p1 = {p.from.x - midX, p.from.y - midY};
  const WKSPoint p2 = {p.to.x - midX, p.to.y - midY};
  const WKSPoint q1 = {q.from.x - midX, q.from.y - midY};
  const WKSPoint q2 = {q.to.x - midX, q.to.y - midY};
  const double px = p1.y - p2.y;
  const double py = p2.x - p1.x;
  const double pw = p1.x * p2.y - p2.x * p1.y;
  const double qx = q1.y - q2.y;
  const double qy = q2.x - q1.x;
  const double qw = q1.x * q2.y - q2.x * q1.y;
  const double w = px * qy - qx * py;
  const WKSPoint at = {(py * qw - qy * pw) / w + midX, (qx * pw - px * qw) / w + midY};
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !boxP.Contains(at) || !boxQ.Contains(at)) return {};
  return at;
}

class Outline {
 public:
  explicit Outline(double distance) : distance_(distance), nearest_(distance * kNearestVertex) {
    // Two half circles and their ends, and the first point again.
    points_.reserve(4 * kSegmentsPerQuarterCircle + 4);
  }

  // Called for every point of every outline, from the arcs most of all.
  [[gnu::always_inline]] void Add(WKSPoint point) {
    if (!points_.empty() && Distance(point, points_.back()) < nearest_) return;
    points_.push_back(point);
  }

  // The segment moved by the distance to its left or right.
  Side Beside(WKSPoint from, WKSPoint to, bool onLeft) const {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double sign = onLeft ? 1 : -1;
    const double ux = sign * distance_ * dx / length;
    const double uy = sign * distance_ * dy / length;
    return {{from.x - uy, from.y + ux}, {to.x - uy, to.y + ux}};
  }

  // Round the end at `to`, clockwise from the left side to the right.
  void AddEnd(WKSPoint from, WKSPoint to) {
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    Add(Beside(from, to, true).to);
    AddArc(to, angle + kPi / 2, angle - kPi / 2, -1);
    Add(Beside(from, to, false).to);
  }

  // The left side goes on from the segment before the corner to the one after it. False where the engine would take a
  // way that is not followed here.
  bool AddCorner(WKSPoint before, WKSPoint corner, WKSPoint after) {
    const Side in = Beside(before, corner, true);
    const Side out = Beside(corner, after, true);
    const Turn turn = TurnAt(before, corner, after);
    if (turn == Turn::Unsure) return false;
    // Straight on, the two sides meet; doubling back would need an end of its own.
    if (turn == Turn::Straight) return (corner - before).Dot(after - corner) > 0;
    if (turn == Turn::Left) {
      const std::optional<WKSPoint> crossing = Crossing(in, out);
      if (crossing) Add(*crossing);
      return crossing.has_value();
    }
    // Round the outer corner, clockwise from the end of one side to the start of the next.
    Add(in.to);
    if (Distance(in.to, out.from) < distance_ * kNearCorner) return true;
    double start = std::atan2(in.to.y - corner.y, in.to.x - corner.x);
    const double end = std::atan2(out.from.y - corner.y, out.from.x - corner.x);
    if (start <= end) start += 2.0 * kPi;
    AddArc(corner, start, end, -1);
    Add(out.from);
    return true;
  }

  Path Closed() && {
    if (points_.front() != points_.back()) points_.push_back(points_.front());
    return std::move(points_);
  }

 private:
  void AddArc(WKSPoint centre, double start, double end, int direction) {
    const double total = std::fabs(start - end);
    const int steps = static_cast<int>(total / (kPi / 2.0 / kSegmentsPerQuarterCircle) + 0.5);
    if (steps < 1) return;
    const double step = total / steps;
    for (int i = 0; i < steps; ++i) {
      const double at = start + direction * i * step;
      Add({centre.x + distance_ * std::cos(at), centre.y + distance_ * std::sin(at)});
    }
  }

  double distance_;
  double nearest_;
  Path points_;
};

// The engine first thins the line out, dropping vertices that lie next to the line between their neighbours. A line
// where every corner lies well away from it, or exactly on it, is kept as it is.
bool IsKeptWhole(std::span<const WKSPoint> line, double distance) {
  for (size_t i = 1; i + 1 < line.size(); ++i) {
    if (TurnAt(line[i - 1], line[i], line[i + 1]) == Turn::Straight) continue;
    if (!(line[i].DistanceToSegment(line[i - 1], line[i + 1]) > 2 * kShallowCorner * distance)) return false;
  }
  return true;
}

// An edge of an outline and the box around it, widened by the margin.
struct BoxedEdge {
  WKSEnvelope box;
  size_t index = 0;
};

// Whether no two edges of the closed outline that do not follow each other come within the margin of each other. The
// engine, which divides an outline wherever it crosses itself, then leaves it as it is.
bool IsSimple(const Path& ring, double margin) {
  const size_t edges = ring.size() - 1;
  // Outlines are checked by the ten thousand, so the list keeps its room for the next.
  std::vector<BoxedEdge> byLeft = SpareLists<BoxedEdge>::Take();
  for (size_t i = 0; i < edges; ++i) {
    const WKSPoint from = ring[i];
    const WKSPoint to = ring[i + 1];
    const WKSEnvelope box = {std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                             std::max(from.y, to.y)};
    byLeft.push_back({box.Expanded(margin), i});
  }
  // Only edges whose boxes meet can come near each other: from left to right, each is held against those that start
  // before it ends. Which of two that start together comes first does not matter, as every pair whose boxes meet is
  // held against each other either way.
  std::ranges::sort(byLeft, [](const BoxedEdge& a, const BoxedEdge& b) { return a.box.xMin < b.box.xMin; });
  // The second starts no further left than the first, and no further right than the first ends, so their boxes meet
  // where they meet from top to bottom.
  const auto comeNear = [&](const BoxedEdge& a, const BoxedEdge& b) {
    if (!(b.box.yMin <= a.box.yMax && b.box.yMax >= a.box.yMin)) return false;
    const size_t i = std::min(a.index, b.index);
    const size_t j = std::max(a.index, b.index);
    if (j < i + 2 || (i == 0 && j + 1 == edges)) return false;
    const double apart = std::min(
        {ring[i].DistanceToSegment(ring[j], ring[j + 1]), ring[i + 1].DistanceToSegment(ring[j], ring[j + 1]),
         ring[j].DistanceToSegment(ring[i], ring[i + 1]), ring[j + 1].DistanceToSegment(ring[i], ring[i + 1])});
    // Edges that do not come near each other may still cross, where each has its ends on either side of the other.
    const Turn sides[] = {TurnAt(ring[i], ring[i + 1], ring[j]), TurnAt(ring[i], ring[i + 1], ring[j + 1])};
    return !(apart > margin) || sides[0] != sides[1] || sides[0] == Turn::Unsure;
  };
  bool simple = true;
  for (size_t k = 0; k < edges && simple; ++k) {
    for (size_t l = k + 1; l < edges && byLeft[l].box.xMin <= byLeft[k].box.xMax; ++l) {
      if (comeNear(byLeft[k], byLeft[l])) {
        simple = false;
        break;
      }
    }
  }
  SpareLists<BoxedEdge>::Give(std::move(byLeft));
  return simple;
}

}  // namespace

std::optional<Path> RoundBufferOfLine(std::span<const WKSPoint> line, double distance) {
  if (!(distance > 0) || !std::isfinite(distance * distance) || line.size() < 2 || line.size() > kMostPoints) return {};
  if (line.front() == line.back() || std::ranges::adjacent_find(line) != line.end()) return {};
  if (!IsKeptWhole(line, distance)) return {};
  Outline outline(distance);
  // Along the left side, round the far end, back along the other side, and round the near end.
  const size_t last = line.size() - 1;
  for (size_t i = 1; i < last; ++i) {
    if (!outline.AddCorner(line[i - 1], line[i], line[i + 1])) return {};
  }
  outline.Add(outline.Beside(line[last - 1], line[last], true).to);
  outline.AddEnd(line[last - 1], line[last]);
  for (size_t i = last - 1; i > 0; --i) {
    if (!outline.AddCorner(line[i + 1], line[i], line[i - 1])) return {};
  }
  outline.Add(outline.Beside(line[1], line[0], true).to);
  outline.AddEnd(line[1], line[0]);
  Path ring = std::move(outline).Closed();
  if (line.size() > 2) {
    const double magnitude = std::ranges::max(
        line | std::views::transform([](WKSPoint p) { return std::max(std::abs(p.x), std::abs(p.y)); }));
    if (!IsSimple(ring, distance * 1e-9 + magnitude * 1e-13)) return {};
  }
  return ring;
}

}  // namespace tevrin::host
