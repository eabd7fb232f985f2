// A spring embedder: every pair of nodes repels, every spring pulls its ends together, and a falling temperature caps
// each move. It works in a 10 by 10 box and maps the result back, so the node centres end up spanning the extent that
// the symbols had. Nothing is random.
#pragma once

#include "framework/algorithm.h"
#include "geographic/force_directed/springs.h"

namespace tevrin {

// A stored set may hold any value for these.
struct ForceDirectedSettings {
  double RepelFactor = 1.0;
  int32_t NumberOfIterations = 20;
  int32_t DegreeOfFreedom = 1;
  bool Filter = false;
};

// Lives for one run.
class ForceDirectedEngine {
 public:
  ForceDirectedEngine(TevrinAlgorithm& algorithm, const ForceDirectedSettings& settings)
      : algorithm_(algorithm), settings_(settings) {}

  HRESULT Run(const GatheredFeatures& features);

 private:
  void EnterBox();
  void Simulate();
  void Repel();
  void Attract();
  void MoveNodes(double temperature);
  void LeaveBox();
  void SpreadChains();

  TevrinAlgorithm& algorithm_;
  const ForceDirectedSettings settings_;
  LayoutGraph graph_;
  SpringModel model_;
  double idealLength_ = 0;
};

}  // namespace tevrin
