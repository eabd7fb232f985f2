// Pseudo-random numbers that repeat: a seed and a type give the same sequence in every run and on every machine.
// A copy of a generator continues from the same place.
#pragma once

#include <cstdint>
#include <span>

namespace tevrin {

class RandomGenerator {
 public:
  // The type selects one of several unrelated sequences for the same seed.
  RandomGenerator(int32_t seed, int32_t type);

  // Draws an index with the odds that an ascending table of cumulative probabilities gives it. The last index takes
  // whatever the table leaves short of 1; an empty table gives 0.
  int RandomIndex(std::span<const double> cumulativeProbabilities);

 private:
  // Uniform in [0, 1).
  double NextFraction();

  uint64_t state_;
};

}  // namespace tevrin
