// Counts how many of the positions added so far lie below a given one, in logarithmic time (a Fenwick tree).
#pragma once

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

 private:
  std::vector<int> sums_;
};

}  // namespace tevrin::layered
