// The host's polylines and areas as values, so that geometry reads as `centre.Subcurve(a, b).Reversed()`.
//
// A value never changes and is cheap to copy. Where the host fails, the result is a missing value, which tests false,
// or no answer, and the failure is noted in the open FailureRecords. Whatever is asked of a missing value is missing
// too, so a chain of operations needs one test at its end. A ratio is a place on a curve as a fraction of its length.
// interfaces/geometry.h has the conventions of each operation.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "component/com_ptr.h"
#include "component/small_blocks.h"
#include "interfaces/geometry.h"

namespace tevrin {

class Area;

// The point of a curve nearest to another point.
struct CurvePoint {
  WKSPoint at;
  double ratio = 0;
  double along = 0;     // the same place as a length
  double distance = 0;  // of the other point
  bool isOnRight = false;
};

class Curve {
 public:
  Curve() = default;
  // Nobody may change the shape afterwards. Missing unless it is a curve of finite length.
  explicit Curve(const ComPtr<IGeometry>& shape);
  Curve(std::span<const WKSPoint> points, ISpatialReference* reference);

  explicit operator bool() const { return state_ != nullptr; }
  IShapeCurve* Shape() const { return state_ ? state_->shape.Get() : nullptr; }

  // A missing curve has no points and no length.
  std::span<const WKSPoint> Points() const { return state_ ? state_->Points() : std::span<const WKSPoint>(); }
  bool IsEmpty() const { return Points().empty(); }
  double Length() const { return state_ ? state_->length : 0; }
  // The empty point for an empty curve.
  WKSPoint FromPoint() const { return IsEmpty() ? WKSPoint::Empty() : Points().front(); }
  WKSPoint ToPoint() const { return IsEmpty() ? WKSPoint::Empty() : Points().back(); }
  WKSPoint PointAt(CurveEnd end) const { return end == CurveEnd::End ? ToPoint() : FromPoint(); }

  std::optional<bool> IsClosed() const;
  std::optional<std::vector<Curve>> Parts() const;

  // Another curve, of one part, in the spatial reference of this one.
  Curve WithPoints(std::span<const WKSPoint> points) const;
  Curve Reversed() const;
  Curve Generalized(double maxOffset) const;
  Curve Simplified() const;
  // To the right for a positive distance.
  Curve Offset(double distance) const;
  Curve Subcurve(double fromRatio, double toRatio) const;
  Curve SubcurveByLength(double from, double to) const;
  Curve ClippedTo(const WKSEnvelope& box) const;
  Curve Without(const Curve& stretches) const;
  // Kept with the curve, and its copies, for the distance last asked for.
  Area Buffer(double distance) const;

  std::optional<CurvePoint> ProjectPoint(WKSPoint point, CurveExtension extension = CurveExtension::None) const;
  // Radians, counter-clockwise from the x axis.
  std::optional<double> TangentAngle(double ratio) const;
  // Where the tangent beyond one end meets the target; no answer when it never does.
  std::optional<WKSPoint> ExtensionTo(const Curve& target, CurveEnd end) const;
  // Where the two cross or touch in single points, in no particular order.
  std::optional<std::vector<WKSPoint>> CrossingsWith(const Curve& other) const;
  std::optional<bool> Crosses(const Curve& other) const;

 private:
  // Most curves are short, and their points then live in the state itself, without a second allocation.
  static constexpr size_t kPointsInState = 6;

  struct State {
    ComPtr<IShapeCurve> shape;
    double length = 0;
    size_t count = 0;
    std::array<WKSPoint, kPointsInState> fewPoints;
    std::vector<WKSPoint, SmallBlockAllocator<WKSPoint>> manyPoints;
    mutable ComPtr<IGeometry> buffer = nullptr;
    mutable double bufferDistance = 0;

    std::span<const WKSPoint> Points() const {
      return {count <= kPointsInState ? fewPoints.data() : manyPoints.data(), count};
    }
    // Where the given number of points go.
    WKSPoint* RoomFor(size_t points) {
      count = points;
      if (points <= kPointsInState) return fewPoints.data();
      manyPoints.resize(points);
      return manyPoints.data();
    }
  };

  std::shared_ptr<const State> state_;
};

class Area {
 public:
  Area() = default;
  explicit Area(ComPtr<IGeometry> shape) : shape_(std::move(shape)) {}

  explicit operator bool() const { return static_cast<bool>(shape_); }

  // Empty for a missing area.
  WKSEnvelope Envelope() const;
  // The points of an area that is one ring, the first one repeated at the end. No answer for other areas.
  std::optional<std::vector<WKSPoint>> Ring() const;
  Area Union(const Area& other) const;
  // Of all, two by two, so that each union is of parts of about equal size. Missing ones count as nothing, and a
  // missing area comes back only when all are missing or a union fails.
  static Area UnionOf(std::vector<Area> areas);
  // The stretches of the curve that lie inside.
  Curve Clip(const Curve& curve) const;

  // Both answer false when the host cannot tell.
  bool Intersects(const Area& other) const;
  bool Contains(const Curve& curve) const;

 private:
  ComPtr<IGeometry> shape_;
};

// The size of what a closed ring encloses. Where it crosses itself, parts that wind opposite ways cancel. Plain
// arithmetic, as the engine asks it of every piece of a corridor in turn.
double EnclosedArea(std::span<const WKSPoint> ring);

// The same, taking the ring one point after another, so that it need not be laid out in memory first.
class RingArea {
 public:
  void Add(WKSPoint point) {
    if (count_ >= 2) twice_ += (point - first_).Cross(last_ - first_);
    if (count_ == 0) first_ = point;
    last_ = point;
    ++count_;
  }
  void Add(std::span<const WKSPoint> points) {
    for (const WKSPoint point : points) Add(point);
  }
  double Enclosed() const { return std::abs(twice_ / 2); }
  // Twice the signed size, as summed so far.
  double Twice() const { return twice_; }

 private:
  // Twice the signed size of the fan of triangles from the first point.
  double twice_ = 0;
  WKSPoint first_;
  WKSPoint last_;
  size_t count_ = 0;
};

}  // namespace tevrin
