/*
 * Fits an affine map to pairs of points by least squares and applies it to further points. A
 * definition must succeed before TransformPoint can work, and a failed one also discards the map
 * defined earlier.
 */
#include "host/geometry/control_point_transform.h"

#include <numeric>

namespace tevrin::host {

HRESULT ControlPointTransform::DefineFromControlPoints(int32_t count, const WKSPoint* from, const WKSPoint* to) {
  // The square of the width, for a length of 1, below which a set of points counts as a line.
  constexpr double kFlattest = 1e-12;
  map_.reset();
  if (count < 3 || !from || !to) return E_INVALIDARG;
  const WKSPoint fromCentre = std::accumulate(from, from + count, WKSPoint()) / count;
  const WKSPoint toCentre = std::accumulate(to, to + count, WKSPoint()) / count;

  // The sums of the normal equations.
  double xx = 0;
  double xy = 0;
  double yy = 0;
  WKSPoint byX;
  WKSPoint byY;
  for (int32_t i = 0; i < count; ++i) {
    const auto [x, y] = from[i] - fromCentre;
    xx += x * x;
    xy += x * y;
    yy += y * y;
    byX += (to[i] - toCentre) * x;
    byY += (to[i] - toCentre) * y;
  }
  const double determinant = xx * yy - xy * xy;
  // Measured against the spread of the points, so their scale does not matter. (0, 0), (1, 1), (2,
  // 2) give xx = yy = xy = 2 and a determinant of 0, hence E_FAIL. The negated form also turns
  // away NaN.
  if (!(determinant > kFlattest * (xx + yy) * (xx + yy))) return E_FAIL;
  map_ = {fromCentre, toCentre, (byX * yy - byY * xy) / determinant, (byY * xx - byX * xy) / determinant};
  return S_OK;
}

HRESULT ControlPointTransform::TransformPoint(TransformDirection direction, int32_t count, const WKSPoint* points,
                                              WKSPoint* results) {
  if (direction != TransformDirection::Forward || !points || !results) return E_INVALIDARG;
  if (!map_) return E_FAIL;
  for (int32_t i = 0; i < count; ++i) {
    // Both differences are taken before the result is written, so points and results may be the
    // same array.
    const auto [x, y] = points[i] - map_->fromCentre;
    results[i] = map_->toCentre + map_->xStep * x + map_->yStep * y;
  }
  return S_OK;
}

}  // namespace tevrin::host
