// The order that a crossing reduction works on, with its crossings and the best order met so far.
//
// A node is known by its id, the index that it had among all nodes when the work began. The layers themselves stay as
// they are until ApplyBest. Crossings are worked out from the positions of the neighbours when they are asked for, so
// memory grows with the number of links and not with the square of a layer's width.
#pragma once

#include <array>

#include "hierarchical/engine/layers.h"

namespace tevrin::layered {

enum class ParallelLinks { CountEach, CountOnce };

class LayerOrder {
 public:
  LayerOrder(const Layers& layers, ParallelLinks parallelLinks);

  // The ids of a layer, from left to right, and those of all layers.
  std::span<const int> operator[](int layer) const { return {&ids_[layers_.StartOf(layer)], layers_[layer].size()}; }
  const std::vector<int>& Ids() const { return ids_; }
  int PositionOf(int id) const { return positions_[id]; }
  std::span<const int> Neighbours(int id, Side side) const;

  // Lets the function permute the ids of a layer. The counts are out of date until CountCrossings.
  template <class Permute>
  void Rearrange(int layer, Permute permute) {
    permute(std::span(&ids_[layers_.StartOf(layer)], layers_[layer].size()));
    Renumber(layer);
  }
  void CountCrossings();

  int64_t Crossings() const { return crossings_; }
  // Those of the links that end in the layer.
  int64_t CrossingsAt(int layer) const { return crossingsAbove_[layer] + crossingsAbove_[layer + 1]; }

  // How many more crossings there are when the first of two nodes of a layer stands right of the second, not left.
  int64_t CostOfPassing(int left, int right) {
    return CostOfPassing(left, right, Side::Upper) + CostOfPassing(left, right, Side::Lower);
  }
  // Keeps the counts up to date.
  void SwapWithNext(int layer, int position);

  // Answers whether the present order has fewer crossings than any before it.
  bool KeepIfBest();
  int64_t FewestCrossings() const { return fewestCrossings_; }
  void RestoreBest();
  // Ends the work: puts the layers into the best order, at the places 1, 2, 3 and so on.
  void ApplyBest() const;

 private:
  // The neighbours of all nodes on one side; those of a node lie from its start to the next one's.
  struct Adjacency {
    std::vector<size_t> starts = {0};
    std::vector<int> ids;
    // Their positions, ascending for each node that is marked as current.
    std::vector<int> positions;
    std::vector<char> isCurrent;
  };

  Adjacency& On(Side side) { return sides_[static_cast<size_t>(side)]; }
  void ListNeighbours(Side side, ParallelLinks parallelLinks);
  std::span<const int> NeighbourPositions(int id, Side side);
  int64_t CostOfPassing(int left, int right, Side side);
  void SetPosition(int id, int position);
  void Renumber(int layer);

  const Layers& layers_;
  std::array<Adjacency, 2> sides_;
  std::vector<int> ids_;
  std::vector<int> positions_;
  // Between each layer and the one above it.
  std::vector<int64_t> crossingsAbove_;
  int64_t crossings_ = 0;
  std::vector<int> bestIds_;
  int64_t fewestCrossings_ = 0;
};

}  // namespace tevrin::layered
