// The pairs of nodes that the spatial dispatch pushes apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "brimlet/point.h"
#include "containers/scratch_room.h"

namespace tevrin {

// A node as the pair loop sees it.
struct Particle {
  WKSPoint position;
  double diagonalSquared;
};

// Calls visit(b, offset, diagonalSquared) for each partner b of own, from first to the end of the list and in that
// order, that lies within reach: where the square of its offset from own is not beyond reach times the larger of the
// two squared diagonals. Few partners do, so those of one stretch of the list are found first, in a loop that calls
// nothing and keeps its values at hand, and only then visited.
template <class Visit>
void VisitNearPartners(std::span<const Particle> particles, size_t first, const Particle& own, double reach,
                       const Visit& visit) {
  constexpr size_t kStretch = 256;
  ScratchRoom<uint32_t, kStretch> room;
  uint32_t* const near = room.data();
  for (size_t start = first; start < particles.size(); start += kStretch) {
    const size_t end = std::min(particles.size(), start + kStretch);
    size_t nearCount = 0;
    for (size_t b = start; b < end; ++b) {
      const WKSPoint offset = particles[b].position - own.position;
      const double diagonalSquared = std::max(own.diagonalSquared, particles[b].diagonalSquared);
      near[nearCount] = static_cast<uint32_t>(b - start);
      nearCount += offset.NormSquared() > reach * diagonalSquared ? 0 : 1;
    }
    for (size_t i = 0; i < nearCount; ++i) {
      const size_t b = start + near[i];
      visit(b, particles[b].position - own.position, std::max(own.diagonalSquared, particles[b].diagonalSquared));
    }
  }
}

}  // namespace tevrin
