// The affine map that fits pairs of control points best.
#pragma once

#include <optional>

#include "component/object.h"
#include "interfaces/geometry.h"

namespace tevrin::host {

class ControlPointTransform final : public Object<IControlPointTransform> {
 public:
  HRESULT DefineFromControlPoints(int32_t count, const WKSPoint* from, const WKSPoint* to) override;
  HRESULT TransformPoint(TransformDirection direction, int32_t count, const WKSPoint* points,
                         WKSPoint* results) override;

 private:
  // Kept about the centres of the two sets, so that large coordinates cost no precision.
  struct Map {
    WKSPoint fromCentre;
    WKSPoint toCentre;
    // What a step of 1 along each axis becomes.
    WKSPoint xStep;
    WKSPoint yStep;
  };

  std::optional<Map> map_;
};

}  // namespace tevrin::host
