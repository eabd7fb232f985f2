#include "geographic/spatial_dispatch/near_pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tevrin {
namespace {

// Rounding in the test of two particles, and in the division of a place by the cell size, stays far inside these.
constexpr double kRelativeMargin = 1e-6;
// Squares below this round to nothing, so two particles this close can be near while neither reaches out at all.
constexpr double kAbsoluteMargin = 1e-150;
// Fewer particles than this are simply weighed against each other.
constexpr size_t kFewest = 32;

bool IsFinite(WKSPoint point) { return std::isfinite(point.x) && std::isfinite(point.y); }

}  // namespace

NearPairs::NearPairs(std::span<const Particle> particles, double reach)
    : particles_(particles), reach_(reach), inGrid_(particles.size(), false) {
  // How far each particle reaches along either axis, or nothing when the test cannot be bounded.
  std::vector<double> radii(particles.size(), std::numeric_limits<double>::quiet_NaN());
  std::vector<double> bounded;
  for (size_t i = 0; i < particles.size(); ++i) {
    const double radius = std::sqrt(reach * particles[i].diagonalSquared) * (1 + kRelativeMargin) + kAbsoluteMargin;
    if (!std::isfinite(radius) || !IsFinite(particles[i].position)) continue;
    radii[i] = radius;
    bounded.push_back(radius);
  }
  if (bounded.size() >= kFewest) {
    // A cell is as wide as nearly every particle reaches: the widest few are met by everyone instead.
    const auto cut = bounded.end() - 1 - bounded.size() / 64;
    std::nth_element(bounded.begin(), cut, bounded.end());
    Bucket(radii, *cut);
  }
  for (size_t i = 0; i < particles.size(); ++i)
    if (!inGrid_[i]) wide_.push_back(static_cast<int32_t>(i));
}

void NearPairs::Bucket(const std::vector<double>& radii, double cellRadius) {
  WKSPoint low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  WKSPoint high = -low;
  for (size_t i = 0; i < particles_.size(); ++i) {
    if (!(radii[i] <= cellRadius)) continue;
    const WKSPoint position = particles_[i].position;
    low = {std::min(low.x, position.x), std::min(low.y, position.y)};
    high = {std::max(high.x, position.x), std::max(high.y, position.y)};
  }
  const WKSPoint span = high - low;
  if (!IsFinite(span)) return;

  // Particles in cells that do not touch lie farther apart than either reaches. The grid has about as many cells as
  // there are particles at most.
  const double mostCells = 2.0 * particles_.size() + 64;
  cell_ = cellRadius * (1 + kRelativeMargin);
  while ((std::floor(span.x / cell_) + 1) * (std::floor(span.y / cell_) + 1) > mostCells) cell_ *= 2;
  origin_ = low;
  columns_ = static_cast<int64_t>(span.x / cell_) + 1;
  rows_ = static_cast<int64_t>(span.y / cell_) + 1;

  std::vector<int32_t> cellOf(particles_.size(), -1);
  cellStart_.assign(columns_ * rows_ + 1, 0);
  for (size_t i = 0; i < particles_.size(); ++i) {
    if (!(radii[i] <= cellRadius)) continue;
    inGrid_[i] = true;
    cellOf[i] = CellOf(particles_[i].position);
    ++cellStart_[cellOf[i] + 1];
  }
  std::partial_sum(cellStart_.begin(), cellStart_.end(), cellStart_.begin());
  members_.resize(cellStart_.back());
  std::vector<int32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < particles_.size(); ++i)
    if (cellOf[i] >= 0) members_[next[cellOf[i]]++] = static_cast<int32_t>(i);
}

int32_t NearPairs::CellOf(WKSPoint position) const {
  const auto along = [this](double offset, int64_t count) {
    return std::min(static_cast<int64_t>(offset / cell_), count - 1);
  };
  return static_cast<int32_t>(along(position.y - origin_.y, rows_) * columns_ +
                              along(position.x - origin_.x, columns_));
}

std::span<const int32_t> NearPairs::After(int32_t index) {
  found_.clear();
  const Particle& own = particles_[index];
  const int32_t count = static_cast<int32_t>(particles_.size());
  const auto weighAll = [&] {
    for (int32_t other = index + 1; other < count; ++other)
      if (AreNear(own, particles_[other], reach_)) found_.push_back(other);
    return std::span<const int32_t>(found_);
  };
  if (!inGrid_[index]) return weighAll();

  const int32_t cell = CellOf(own.position);
  const int64_t column = cell % columns_;
  const int64_t row = cell / columns_;
  const int64_t firstColumn = std::max<int64_t>(column - 1, 0);
  const int64_t lastColumn = std::min(column + 1, columns_ - 1);
  const int64_t firstRow = std::max<int64_t>(row - 1, 0);
  const int64_t lastRow = std::min(row + 1, rows_ - 1);
  size_t candidates = wide_.size();
  for (int64_t r = firstRow; r <= lastRow; ++r)
    candidates += cellStart_[r * columns_ + lastColumn + 1] - cellStart_[r * columns_ + firstColumn];
  if (2 * candidates > static_cast<size_t>(count - index)) return weighAll();

  // The cells of a row lie side by side, so three of them are one stretch of the members.
  for (int64_t r = firstRow; r <= lastRow; ++r) {
    const auto first = members_.begin() + cellStart_[r * columns_ + firstColumn];
    const auto last = members_.begin() + cellStart_[r * columns_ + lastColumn + 1];
    for (auto member = first; member != last; ++member)
      if (*member > index && AreNear(own, particles_[*member], reach_)) found_.push_back(*member);
  }
  for (auto wide = std::upper_bound(wide_.begin(), wide_.end(), index); wide != wide_.end(); ++wide)
    if (AreNear(own, particles_[*wide], reach_)) found_.push_back(*wide);
  std::sort(found_.begin(), found_.end());
  return found_;
}

}  // namespace tevrin
