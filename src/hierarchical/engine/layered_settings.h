// The methods of the layered drawing. The layouts of this library all use the first of each.
#pragma once

#include <cstdint>

namespace tevrin {

// Any other value acts as the first.
enum class CycleMethod : int32_t { LeastInDegree = 0, GreatestOutDegree = 1, Halving = 2 };
enum class LayeringMethod : int32_t { LongestPath = 0, DepthFirst = 1, WidthBounded = 2 };
// Any other value acts as the last.
enum class OrderingMethod : int32_t { MedianSweeps = 0, Sifting = 1, TwoPhase = 2 };
enum class CoordinateMethod : int32_t { Priority = 0, Simple = 1 };

struct LayeredSettings {
  CycleMethod cycleMethod = CycleMethod::LeastInDegree;
  LayeringMethod layeringMethod = LayeringMethod::LongestPath;
  OrderingMethod orderingMethod = OrderingMethod::MedianSweeps;
  CoordinateMethod coordinateMethod = CoordinateMethod::Priority;

  // A width-bounded layer holds at most the square root of this factor times the number of nodes.
  int32_t widthFactor = 1000;
  // The iterations of phase one, and the rounds of phase two.
  int32_t twoPhaseLimitA = 10;
  int32_t twoPhaseLimitB = 6;
  // The median sweeps, and the sifting passes that may bring nothing.
  int32_t maxSweepPasses = 20;
};

}  // namespace tevrin
