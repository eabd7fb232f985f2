// What the stages of linear dispatch share: the settings, the marks and the sizes of the nodes.
#pragma once

#include "framework/algorithm.h"

namespace tevrin::linear_dispatch {

// The values of NodesPlacement.
constexpr int32_t kEvenSpacing = 1;
constexpr int32_t kMinimumSpacing = 2;
constexpr int32_t kRepulsion = 3;

// A stored set may hold any value for the numbers.
struct Settings {
  double LeaveMaximumShift = 2.0;
  double MinimumShift = 2.0;
  double MaximumShift = 2.0;
  double AttractionFactor = 2.0;
  int32_t NumberOfIterations = 5;
  bool PreservePath = true;
  bool ExpandLeaves = false;
  bool CountAllLinks = true;
  bool MoveLeaves = false;
  int32_t NodesPlacement = kEvenSpacing;
};

// The end of a gathered link that was not gathered itself. It never moves.
constexpr int32_t kOutside = -5;
// A node from which set-aside leaves hang.
constexpr int32_t kCarriesLeaves = 1;
// A link that belongs to a chain, or a node whose links all do.
constexpr int32_t kChained = 3;
// A leaf that takes no part in the chains, and its link.
constexpr int32_t kSetAside = 5;

struct Context {
  // The box of a node is read when it is first needed. One that cannot be read has the width 0 and the diagonal -1.
  double NodeBoxWidth(AlgTevNode* node) const;
  double NodeBoxDiagonal(AlgTevNode* node) const;
  double MeanPairSize(AlgTevNode* a, AlgTevNode* b) const { return (NodeBoxDiagonal(a) + NodeBoxDiagonal(b)) / 2; }

  TevrinAlgorithm& algorithm;
  const Settings settings;
};

}  // namespace tevrin::linear_dispatch
