/*
 * Keeps a trial order as ids grouped by layer, together with its crossing counts. Neighbours are
 * listed once by id; after that only ids and positions change. Moves go through SetPosition, which
 * marks the sorted neighbour positions that they affect as stale, to be rebuilt at the next cost
 * query. Swaps adjust the counts by that cost, while a free rearrangement needs a full recount
 * before KeepIfBest compares.
 */
#include "hierarchical/engine/layer_order.h"

#include <numeric>

#include "hierarchical/engine/position_counter.h"

namespace tevrin::layered {

LayerOrder::LayerOrder(const Layers& layers, ParallelLinks parallelLinks)
    : layers_(layers), ids_(layers.AllNodes().size()), positions_(ids_.size()), crossingsAbove_(layers.Count() + 1) {
  std::iota(ids_.begin(), ids_.end(), 0);
  // ListNeighbours reads ids from `order`, so all nodes must be numbered before it runs.
  for (const int id : ids_) layers.AllNodes()[id]->order = id;
  ListNeighbours(Side::Upper, parallelLinks);
  ListNeighbours(Side::Lower, parallelLinks);
  bestIds_ = ids_;
  // Each layer's nodes are numbered from its left end; no neighbour's positions have been listed yet.
  for (int layer = 0; layer < layers.Count(); ++layer) {
    const int start = layers.StartOf(layer);
    for (int position = 0; position < std::ssize(layers[layer]); ++position) positions_[start + position] = position;
  }
  CountCrossings();
  fewestCrossings_ = crossings_;
}

void LayerOrder::ListNeighbours(Side side, ParallelLinks parallelLinks) {
  Adjacency& adjacency = On(side);
  // Remembers the last node that listed each neighbour, so repeats are found without clearing
  // between nodes.
  std::vector<const AlgTevNode*> lastListedFor(ids_.size());
  for (const AlgTevNode* node : layers_.AllNodes()) {
    for (const AlgTevLink* link : LinksToward(node, side)) {
      const int neighbour = link->OtherEnd(node)->order;
      const bool isRepeated = std::exchange(lastListedFor[neighbour], node) == node;
      if (!isRepeated || parallelLinks == ParallelLinks::CountEach) adjacency.ids.push_back(neighbour);
    }
    // With the leading 0 there is one start more than nodes, so Neighbours can read starts[id + 1]
    // even for the last id.
    adjacency.starts.push_back(adjacency.ids.size());
  }
  adjacency.positions.resize(adjacency.ids.size());
  adjacency.isCurrent.resize(ids_.size());
}

std::span<const int> LayerOrder::Neighbours(int id, Side side) const {
  const Adjacency& adjacency = sides_[static_cast<size_t>(side)];
  return std::span(adjacency.ids).subspan(adjacency.starts[id], adjacency.starts[id + 1] - adjacency.starts[id]);
}

std::span<const int> LayerOrder::NeighbourPositions(int id, Side side) {
  Adjacency& adjacency = On(side);
  const std::span<const int> neighbours = Neighbours(id, side);
  const std::span<int> positions = std::span(adjacency.positions).subspan(adjacency.starts[id], neighbours.size());
  // Refills and sorts only after a neighbour has moved; repeated queries reuse the stored range.
  if (!std::exchange(adjacency.isCurrent[id], true)) {
    std::ranges::transform(neighbours, positions.begin(), [&](int neighbour) { return positions_[neighbour]; });
    std::ranges::sort(positions);
  }
  return positions;
}

void LayerOrder::SetPosition(int id, int position) {
  positions_[id] = position;
  // The upper neighbours hold this node on their lower side, and the other way round, so the
  // opposite side's mark is cleared.
  for (const int neighbour : Neighbours(id, Side::Upper)) On(Side::Lower).isCurrent[neighbour] = false;
  for (const int neighbour : Neighbours(id, Side::Lower)) On(Side::Upper).isCurrent[neighbour] = false;
}

void LayerOrder::Renumber(int layer) {
  int position = 0;
  for (const int id : (*this)[layer]) SetPosition(id, position++);
}

void LayerOrder::CountCrossings() {
  crossings_ = 0;
  for (int layer = 1; layer < layers_.Count(); ++layer) {
    // A link crosses those of the nodes before it that start further right.
    PositionCounter starts(layers_[layer - 1].size());
    int64_t linkCount = 0;
    int64_t count = 0;
    for (const int id : (*this)[layer]) {
      const std::span<const int> neighbours = Neighbours(id, Side::Upper);
      // Counting up to and including the same position leaves out links that share an upper end.
      // The node's own links are added afterwards, so they never cross each other. If the first
      // node links to position 2 and the next to 0 and 2, the count is 1 + 0.
      for (const int neighbour : neighbours) count += linkCount - starts.CountBelow(positions_[neighbour] + 1);
      for (const int neighbour : neighbours) starts.Add(positions_[neighbour]);
      linkCount += std::ssize(neighbours);
    }
    crossingsAbove_[layer] = count;
    crossings_ += count;
  }
}

// Both lists ascend, so the two iterators only move forward. Positions further right become
// crossings and those further left cease to be; equal ones count as neither. With left {1, 3} and
// right {0, 2} the cost is (1 - 1) + (0 - 2) = -2.
int64_t LayerOrder::CostOfPassing(int left, int right, Side side) {
  const std::span<const int> others = NeighbourPositions(right, side);
  auto firstNotBefore = others.begin();
  auto firstBehind = others.begin();
  int64_t cost = 0;
  for (const int position : NeighbourPositions(left, side)) {
    while (firstNotBefore != others.end() && *firstNotBefore < position) ++firstNotBefore;
    while (firstBehind != others.end() && *firstBehind <= position) ++firstBehind;
    cost += (others.end() - firstBehind) - (firstNotBefore - others.begin());
  }
  return cost;
}

void LayerOrder::SwapWithNext(int layer, int position) {
  int& left = ids_[layers_.StartOf(layer) + position];
  int& right = ids_[layers_.StartOf(layer) + position + 1];
  // Both costs must be taken before the swap, because `left` and `right` are references to the
  // slots and name the other node afterwards.
  const int64_t above = CostOfPassing(left, right, Side::Upper);
  const int64_t below = CostOfPassing(left, right, Side::Lower);
  crossingsAbove_[layer] += above;
  crossingsAbove_[layer + 1] += below;
  crossings_ += above + below;
  std::swap(left, right);
  SetPosition(left, position);
  SetPosition(right, position + 1);
}

bool LayerOrder::KeepIfBest() {
  // On a tie the earlier order stays.
  if (crossings_ >= fewestCrossings_) return false;
  bestIds_ = ids_;
  fewestCrossings_ = crossings_;
  return true;
}

void LayerOrder::RestoreBest() {
  ids_ = bestIds_;
  for (int layer = 0; layer < layers_.Count(); ++layer) Renumber(layer);
  CountCrossings();
}

void LayerOrder::ApplyBest() const {
  const std::span<AlgTevNode*> nodes = layers_.AllNodes();
  // The copy is needed because the list is overwritten in place while ids still refer to its old
  // indices. For the same reason a second call would permute again.
  const std::vector<AlgTevNode*> byId(nodes.begin(), nodes.end());
  std::ranges::transform(bestIds_, nodes.begin(), [&](int id) { return byId[id]; });
  for (int layer = 0; layer < layers_.Count(); ++layer) SpaceEvenly(layers_[layer], 1.0);
}

}  // namespace tevrin::layered
