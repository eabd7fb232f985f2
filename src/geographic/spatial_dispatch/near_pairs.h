// The pairs of nodes near enough to push each other, found without weighing every pair.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "brimlet/envelope.h"

namespace tevrin {

// A node as the pair loop sees it.
struct Particle {
  WKSPoint position;
  double diagonalSquared;
};

// Two particles are near when the square of their distance is not above the reach times the larger of their squared
// diagonals. Their places are bucketed in a grid, so that a particle is weighed only against the others in the cells
// around it and the few whose reach is far wider than the rest. One without a number for its place or its reach, or
// in a crowd that fills those cells, is weighed against every later particle instead.
class NearPairs {
 public:
  NearPairs(std::span<const Particle> particles, double reach);

  // The particles after this one in the list that can be near it, in the order of the list: its near partners, or
  // every later particle where the grid does not help.
  std::span<const int32_t> After(int32_t index) {
    return FindInGrid(index) ? std::span<const int32_t>(found_)
                             : std::span<const int32_t>(everyone_).subspan(index + 1);
  }

  static bool AreNear(const Particle& a, const Particle& b, double reach) {
    return !((b.position - a.position).NormSquared() > reach * std::max(a.diagonalSquared, b.diagonalSquared));
  }

 private:
  static double CellRadius(std::span<const Particle> particles, const std::vector<double>& radii);
  void Bucket(const std::vector<double>& radii, double cellRadius);
  // Puts the near partners after the particle in found_, or answers false where the grid does not help.
  bool FindInGrid(int32_t index);
  int32_t CellOf(WKSPoint position) const;

  std::span<const Particle> particles_;
  const double reach_;
  // The particles taken from the grid; the others are wide and met by every particle.
  std::vector<bool> inGrid_;
  std::vector<int32_t> wide_;
  // The grid: a row of cells at a time, each cell's particles in the order of the list.
  WKSPoint origin_;
  double cell_ = 0;
  int64_t columns_ = 0;
  int64_t rows_ = 0;
  std::vector<int32_t> cellStart_;
  std::vector<int32_t> members_;
  std::vector<int32_t> found_;
  std::vector<int32_t> everyone_;
};

}  // namespace tevrin
