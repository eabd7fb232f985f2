#include "geographic/linear_dispatch/spacing.h"

namespace tevrin::linear_dispatch {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::min();

void KeepInOrder(std::span<double> abscissas) {
  for (size_t i = 1; i + 1 < abscissas.size(); ++i) {
    abscissas[i] = std::fmin(std::fmax(abscissas[i], abscissas[i - 1]), abscissas.back());
  }
}

// Makes room before a node by moving the inner nodes ahead of it back.
void PullBack(std::span<double> abscissas, std::span<const double> needs, size_t node) {
  for (size_t i = node - 1; i > 0; --i) {
    const double gap = abscissas[i + 1] - abscissas[i];
    if (gap >= needs[i]) return;
    abscissas[i] -= needs[i] - gap;
  }
}

// Symbols without size are infinitely far apart for their size: the step is then the longest for a negative attraction
// factor, a quarter of the gap for 0, and nothing for a positive one.
double RepulsionStep(double gap, double meanSquaredSize, double attractionFactor, double longestStep) {
  if (gap <= 0) gap = kEpsilon;
  // The square of the least gap is 0 in doubles, which must not make 0 / 0.
  const double room = meanSquaredSize > 0 ? 4 * gap * gap / meanSquaredSize : std::numeric_limits<double>::infinity();
  return std::fmin(std::pow(room, -attractionFactor / 2) * gap / 4, longestStep);
}

}  // namespace

void EnforceMinimumSpacing(std::span<double> abscissas, std::span<const double> needs) {
  const size_t last = abscissas.size() - 1;
  for (size_t i = 1; i <= last; ++i) {
    if (abscissas[i] - abscissas[i - 1] >= needs[i - 1]) continue;
    if (const double pushed = abscissas[i - 1] + needs[i - 1]; i < last && pushed <= abscissas[last]) {
      abscissas[i] = pushed;
    } else {
      PullBack(abscissas, needs, i);
    }
  }
  // Pulling back does not stop at the first node.
  for (size_t i = 1; i < last; ++i) abscissas[i] = std::max(abscissas[i], abscissas[i - 1] + needs[i - 1]);
  KeepInOrder(abscissas);
}

void RepelAlongChain(const Context& context, std::span<double> abscissas, std::span<const double> diagonals,
                     double longestStep) {
  const size_t last = abscissas.size() - 1;
  std::vector<double> previous;
  for (int32_t pass = 0; pass < context.settings.NumberOfIterations && context.algorithm.Poll(); ++pass) {
    previous.assign(abscissas.begin(), abscissas.end());
    for (size_t i = 1; i <= last; ++i) {
      const double meanSquaredSize = (diagonals[i - 1] * diagonals[i - 1] + diagonals[i] * diagonals[i]) / 2;
      const double step =
          RepulsionStep(previous[i] - previous[i - 1], meanSquaredSize, context.settings.AttractionFactor, longestStep);
      // Each of the pair gives way by the step, or stops short of its other neighbour.
      if (i < last) {
        abscissas[i] = abscissas[i + 1] > previous[i] + step ? abscissas[i] + step : abscissas[i + 1] - kEpsilon;
      }
      if (i > 1) {
        double& behind = abscissas[i - 1];
        behind =
            behind - step > abscissas[i - 2] ? behind - step : behind + abscissas[i - 2] - previous[i - 1] + kEpsilon;
      }
    }
    KeepInOrder(abscissas);
  }
}

}  // namespace tevrin::linear_dispatch
