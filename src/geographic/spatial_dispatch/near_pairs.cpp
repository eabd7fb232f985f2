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

// The most cells that a grid for so many particles has.
double CellsFor(double count) { return 2 * count + 64; }

}  // namespace

NearPairs::NearPairs(std::span<const Particle> particles, double reach)
    : particles_(particles), reach_(reach), inGrid_(particles.size(), false), everyone_(particles.size()) {
  std::iota(everyone_.begin(), everyone_.end(), 0);
  // How far each particle reaches along either axis, or nothing when the test cannot be bounded.
  std::vector<double> radii(particles.size(), std::numeric_limits<double>::quiet_NaN());
  for (size_t i = 0; i < particles.size(); ++i) {
    const double radius = std::sqrt(reach * particles[i].diagonalSquared) * (1 + kRelativeMargin) + kAbsoluteMargin;
    if (std::isfinite(radius) && IsFinite(particles[i].position)) radii[i] = radius;
  }
  if (const double cellRadius = CellRadius(particles, radii); std::isfinite(cellRadius)) Bucket(radii, cellRadius);
  for (size_t i = 0; i < particles.size(); ++i)
    if (!inGrid_[i]) wide_.push_back(static_cast<int32_t>(i));
}

// The reach that the cells are made for. A particle that reaches farther is weighed against every other, and every
// other against it, so of a few reaches the one chosen costs the fewest pairs by a rough count.
double NearPairs::CellRadius(std::span<const Particle> particles, const std::vector<double>& radii) {
  std::vector<double> bounded;
  WKSEnvelope extent;
  for (size_t i = 0; i < particles.size(); ++i) {
    if (std::isnan(radii[i])) continue;
    bounded.push_back(radii[i]);
    extent.Include(particles[i].position);
  }
  const size_t count = bounded.size();
  if (count < kFewest) return std::numeric_limits<double>::quiet_NaN();
  std::ranges::sort(bounded);
  const double total = static_cast<double>(particles.size());
  double best = std::numeric_limits<double>::quiet_NaN();
  double leastPairs = std::numeric_limits<double>::infinity();
  for (const size_t farthest : {size_t{0}, count / 64, count / 16, count / 4, count / 2}) {
    const double radius = bounded[count - 1 - std::min(farthest, count - 1)];
    const double inGrid = static_cast<double>(std::ranges::upper_bound(bounded, radius) - bounded.begin());
    const double side = radius * (1 + kRelativeMargin);
    const double cells = std::min((extent.Width() / side + 1) * (extent.Height() / side + 1), CellsFor(total));
    const double pairs = 2 * total * (total - inGrid) + 9 * inGrid * inGrid / cells;
    if (pairs < leastPairs) {
      leastPairs = pairs;
      best = radius;
    }
  }
  return best;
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
  cell_ = cellRadius * (1 + kRelativeMargin);
  while ((std::floor(span.x / cell_) + 1) * (std::floor(span.y / cell_) + 1) > CellsFor(particles_.size())) cell_ *= 2;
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

bool NearPairs::FindInGrid(int32_t index) {
  if (!inGrid_[index]) return false;
  const Particle& own = particles_[index];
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
  if (4 * candidates > particles_.size() - index) return false;

  found_.clear();
  // The cells of a row lie side by side, so three of them are one stretch of the members.
  for (int64_t r = firstRow; r <= lastRow; ++r) {
    const auto first = members_.begin() + cellStart_[r * columns_ + firstColumn];
    const auto last = members_.begin() + cellStart_[r * columns_ + lastColumn + 1];
    for (auto member = first; member != last; ++member)
      if (*member > index && AreNear(own, particles_[*member], reach_)) found_.push_back(*member);
  }
  for (auto wide = std::upper_bound(wide_.begin(), wide_.end(), index); wide != wide_.end(); ++wide)
    if (AreNear(own, particles_[*wide], reach_)) found_.push_back(*wide);
  std::ranges::sort(found_);
  return true;
}

}  // namespace tevrin
