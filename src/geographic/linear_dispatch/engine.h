// Cuts the gathered links into chains, whose inner nodes have two links, and spreads the nodes of each. A chain ends
// where the network branches, ends or leaves the selection, and its ends never move. The result is not fitted.
//
// The graph is undirected, and a node's degree is the number of links that count for it, which may be more than it
// has in the graph.
#pragma once

#include "geographic/linear_dispatch/chain.h"

namespace tevrin::linear_dispatch {

// Lives for one run.
class LinearDispatchEngine {
 public:
  LinearDispatchEngine(TevrinAlgorithm& algorithm, const Settings& settings)
      : algorithm_(algorithm), context_{algorithm, settings} {}

  HRESULT Run(const GatheredFeatures& features);

 private:
  void BuildNodes(const NodeFeatures& features);
  void BuildLinks(const LinkFeatures& features);
  AlgTevNode* EndNodeFor(ITevrinInMemoryFeatureNode* feature);
  void OrderNodes();
  void DispatchChainsFrom(AlgTevNode* start);
  Chain FollowChain(AlgTevNode* start, AlgTevLink* link);

  TevrinAlgorithm& algorithm_;
  const Context context_;
  LayoutGraph graph_;
  NodeList leaves_;
};

}  // namespace tevrin::linear_dispatch
