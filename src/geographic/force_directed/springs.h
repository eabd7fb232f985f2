// The springs of the force directed layout, and the nodes that they move.
#pragma once

#include <vector>

#include "framework/cancel_poller.h"
#include "tevrinlib/layout_graph.h"

namespace tevrin {

struct ForceSpring {
  AlgTevNode* from;
  AlgTevNode* to;
  // The ideal length, in the units of the simulation.
  double length;
  // The nodes of the chain that the spring stands for, from `from` on. They are not simulated.
  std::vector<AlgTevNode*> members = {};
};

struct SpringModel {
  NodeList movingNodes;
  std::vector<ForceSpring> springs;
};

// Every node moves, and every link is a spring.
SpringModel BuildLinkSprings(CancelPoller& poller, const LayoutGraph& graph, double idealLength);

// One spring for each chain of nodes with two links. The nodes of a chain that closes on itself all move.
SpringModel BuildFilterChains(CancelPoller& poller, const LayoutGraph& graph, double idealLength);

}  // namespace tevrin
