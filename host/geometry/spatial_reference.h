// Spatial references of the stand-in host. They are planar, and differ by a scale and a shift.
#pragma once

#include <cmath>

#include "component/com_ptr.h"
#include "interfaces/spatial_reference.h"

namespace tevrin::host {

struct ReferenceSettings {
  // A point p of this reference lies at p * scale + shift on the ground.
  double scale = 1;
  WKSPoint shift = {};
  double tolerance = 0.001;
  ReferenceKind kind = ReferenceKind::ValidTolerance;
  bool isUndefined = false;
  // No coordinate lies farther from 0.
  double reach = 1e100;
};

ComPtr<ISpatialReference> MakeSpatialReference(const ReferenceSettings& settings = {});

// Converts coordinates from one reference into another. Without either reference they stay as they are.
class Projection {
 public:
  Projection(ISpatialReference* from, ISpatialReference* to);

  // The empty point when the target cannot hold the result.
  WKSPoint operator()(WKSPoint point) const {
    const WKSPoint projected = point * scale_ + shift_;
    return std::abs(projected.x) <= reach_ && std::abs(projected.y) <= reach_ ? projected : WKSPoint::Empty();
  }

 private:
  double scale_ = 1;
  WKSPoint shift_;
  double reach_ = std::numeric_limits<double>::max();
};

}  // namespace tevrin::host
