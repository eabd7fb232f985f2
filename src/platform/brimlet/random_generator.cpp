/*
 * Draws table indexes from a 64-bit state that moves by a fixed step and is scrambled into a
 * fraction, so a draw depends only on seed, type and the number of draws before it.
 */
#include "brimlet/random_generator.h"

#include <iterator>

namespace tevrin {

// The casts to uint32_t keep a negative seed from spreading its sign bits over the type's half.
RandomGenerator::RandomGenerator(int32_t seed, int32_t type)
    : state_(uint64_t{static_cast<uint32_t>(type)} << 32 | static_cast<uint32_t>(seed)) {}

int RandomGenerator::RandomIndex(std::span<const double> cumulativeProbabilities) {
  const double fraction = NextFraction();
  // With the table {0.2, 0.7, 1} a fraction of 0.5 passes 0.2, stops below 0.7 and gives index 1.
  int index = 0;
  while (index + 1 < std::ssize(cumulativeProbabilities) && fraction >= cumulativeProbabilities[index]) ++index;
  return index;
}

// SplitMix64. Its top 53 bits convert to a double exactly.
double RandomGenerator::NextFraction() {
  uint64_t bits = state_ += 0x9E3779B97F4A7C15;
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
  bits ^= bits >> 31;
  return static_cast<double>(bits >> 11) * 0x1p-53;
}

}  // namespace tevrin
