// Counts how many of the positions added so far lie below a given one, in logarithmic time (a Fenwick tree).
#pragma once

#include <bit>
#include <vector>

namespace tevrin::layered {

class PositionCounter {
 public:
  // For the positions 0 to size - 1.
  explicit PositionCounter(size_t size) : sums_(size + 1) {}

  void Add(size_t position) {
    for (size_t i = position + 1; i < sums_.size(); i += i & -i) ++sums_[i];
  }

  int CountBelow(size_t position) const {
    int count = 0;
    for (size_t i = position; i > 0; i -= i & -i) count += sums_[i];
    return count;
  }

  // The position added that is the rank-th from the lowest, counting from 1; rank is at most the number added.
  size_t PositionOfRank(int rank) const {
    size_t below = 0;
    for (size_t step = std::bit_floor(sums_.size() - 1); step > 0; step /= 2) {
      if (below + step < sums_.size() && sums_[below + step] < rank) {
        below += step;
        rank -= sums_[below];
      }
    }
    return below;
  }

 private:
  std::vector<int> sums_;
};

}  // namespace tevrin::layered
