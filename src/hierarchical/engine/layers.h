// The layers of a layered drawing. Layer 0 is the top one, links lead downward, and places rise to the right.
#pragma once

#include <span>
#include <vector>

#include "tevrinlib/link.h"

namespace tevrin::layered {

enum class Sweep { Downward, Upward };
enum class Side { Upper, Lower };

constexpr Sweep Opposite(Sweep sweep) { return sweep == Sweep::Downward ? Sweep::Upward : Sweep::Downward; }
// A sweep arranges each layer by the one that it has just left.
constexpr Side SideBehind(Sweep sweep) { return sweep == Sweep::Downward ? Side::Upper : Side::Lower; }

inline const LinkList& LinksToward(const AlgTevNode* node, Side side) {
  return side == Side::Upper ? node->inLinks : node->outLinks;
}

inline int LayerOf(const AlgTevNode* node) { return static_cast<int>(node->layer); }
inline int64_t PlaceOf(const AlgTevNode* node) { return static_cast<int64_t>(node->layerPosition); }

// The mean place of the neighbours on one side, cut to a whole number; the node's own place when it has none.
int64_t Barycenter(const AlgTevNode* node, Side side);

using Layer = std::span<AlgTevNode*>;

// A view of a node list as its layers, each from left to right. The steps reorder the list through it.
class Layers {
 public:
  // Sorts the list by layer, and numbers the places of each layer from 1 in the order that the list had.
  Layers(NodeList& nodes, int layerCount);

  int Count() const { return static_cast<int>(starts_.size()) - 1; }
  Layer operator[](int layer) const { return nodes_.subspan(starts_[layer], starts_[layer + 1] - starts_[layer]); }
  std::span<AlgTevNode*> AllNodes() const { return nodes_; }
  // The index, among all nodes, of the layer's first.
  int StartOf(int layer) const { return starts_[layer]; }

  // The layers that a sweep arranges, in its order: all but the one that it starts from.
  std::vector<int> SweptBy(Sweep sweep) const;

 private:
  std::span<AlgTevNode*> nodes_;
  std::vector<int> starts_;
};

// Gives the nodes the places step, 2 * step and so on.
void SpaceEvenly(Layer layer, double step);

}  // namespace tevrin::layered
