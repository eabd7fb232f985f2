// Angles. Parameters are in degrees, and every turn is counter-clockwise.
#pragma once

#include <numbers>
#include <span>

#include "brimlet/point.h"

namespace tevrin {

constexpr double kPi = std::numbers::pi;

constexpr double ToRadians(double degrees) { return degrees / 180 * kPi; }
constexpr double ToDegrees(double radians) { return radians * 180 / kPi; }

// Into [0, 360] by whole turns: 720 gives 360, and -720 gives 0.
inline double NormalizeDegrees(double degrees) {
  if (degrees >= 0 && degrees <= 360) return degrees;
  const double rest = std::fmod(degrees, 360);
  if (rest == 0) return degrees > 0 ? 360 : 0;
  return rest < 0 ? rest + 360 : rest;
}

// A turn about a point.
class Turn {
 public:
  Turn(WKSPoint centre, double radians) : centre_(centre), cosine_(std::cos(radians)), sine_(std::sin(radians)) {}

  WKSPoint operator()(WKSPoint point) const {
    const WKSPoint arm = point - centre_;
    return centre_ + WKSPoint{arm.x * cosine_ - arm.y * sine_, arm.x * sine_ + arm.y * cosine_};
  }

  // Empty points stay empty.
  void ApplyTo(std::span<WKSPoint> points) const {
    for (WKSPoint& point : points) point = (*this)(point);
  }

 private:
  WKSPoint centre_;
  double cosine_;
  double sine_;
};

}  // namespace tevrin
