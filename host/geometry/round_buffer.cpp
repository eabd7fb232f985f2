#include "host/geometry/round_buffer.h"

namespace tevrin::host {
namespace {

// As the engine counts them, and its own value of pi.
constexpr int kSegmentsPerQuarterCircle = 8;
constexpr double kPi = 3.14159265358979323846;
// Of the distance: a point nearer than this to the one before is left out.
constexpr double kNearestVertex = 1e-6;

class Outline {
 public:
  explicit Outline(double distance) : distance_(distance), nearest_(distance * kNearestVertex) {
    // Two half circles and their ends, and the first point again.
    points_.reserve(4 * kSegmentsPerQuarterCircle + 4);
  }

  void Add(WKSPoint point) {
    if (!points_.empty()) {
      const double dx = point.x - points_.back().x;
      const double dy = point.y - points_.back().y;
      if (std::sqrt(dx * dx + dy * dy) < nearest_) return;
    }
    points_.push_back(point);
  }

  // The segment moved by the distance to its left or right.
  std::pair<WKSPoint, WKSPoint> Beside(WKSPoint from, WKSPoint to, bool onLeft) const {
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
    Add(Beside(from, to, true).second);
    const double start = angle + kPi / 2;
    const double total = std::fabs(start - (angle - kPi / 2));
    const int steps = static_cast<int>(total / (kPi / 2.0 / kSegmentsPerQuarterCircle) + 0.5);
    if (steps < 1) return Add(Beside(from, to, false).second);
    const double step = total / steps;
    for (int i = 0; i < steps; ++i) {
      const double at = start + -1 * i * step;
      Add({to.x + distance_ * std::cos(at), to.y + distance_ * std::sin(at)});
    }
    Add(Beside(from, to, false).second);
  }

  Path Closed() && {
    if (points_.front() != points_.back()) points_.push_back(points_.front());
    return std::move(points_);
  }

 private:
  double distance_;
  double nearest_;
  Path points_;
};

}  // namespace

std::optional<Path> RoundBufferOfSegment(WKSPoint from, WKSPoint to, double distance) {
  if (!(distance > 0) || !std::isfinite(distance * distance) || from == to) return {};
  Outline outline(distance);
  // Along the left side, round the far end, back along the other side, and round the near end.
  outline.Add(outline.Beside(from, to, true).second);
  outline.AddEnd(from, to);
  outline.Add(outline.Beside(to, from, true).second);
  outline.AddEnd(to, from);
  return std::move(outline).Closed();
}

}  // namespace tevrin::host
