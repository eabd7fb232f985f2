/*
 * Groups a node list by layer in place with a counting sort, and derives from it the sweep orders
 * and places that the steps use.
 */
#include "hierarchical/engine/layers.h"

#include <numeric>

namespace tevrin::layered {

int64_t Barycenter(const AlgTevNode* node, Side side) {
  const LinkList& links = LinksToward(node, side);
  if (links.empty()) return PlaceOf(node);
  int64_t sum = 0;
  for (const AlgTevLink* link : links) sum += PlaceOf(link->OtherEnd(node));
  return sum / links.size();
}

Layers::Layers(NodeList& nodes, int layerCount) : nodes_(nodes), starts_(layerCount + 1) {
  // Each count doubles as the node's place: layers 0, 1, 0 give places 1, 1, 2 and, once summed,
  // starts 0, 2, 3.
  for (AlgTevNode* node : nodes) node->layerPosition = ++starts_[LayerOf(node) + 1];
  std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
  // Iterates over a copy, since the writes land in the same list.
  for (AlgTevNode* node : NodeList(nodes)) (*this)[LayerOf(node)][PlaceOf(node) - 1] = node;
}

std::vector<int> Layers::SweptBy(Sweep sweep) const {
  std::vector<int> swept;
  // Four layers give 1, 2, 3 downward and 2, 1, 0 upward.
  for (int step = 1; step < Count(); ++step) swept.push_back(sweep == Sweep::Downward ? step : Count() - 1 - step);
  return swept;
}

void SpaceEvenly(Layer layer, double step) {
  for (size_t i = 0; i < layer.size(); ++i) layer[i]->layerPosition = static_cast<double>(i + 1) * step;
}

}  // namespace tevrin::layered
