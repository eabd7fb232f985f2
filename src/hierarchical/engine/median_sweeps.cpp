// Crossing reduction by sweeps. Each pass sorts the layers by the weighted median of their neighbours, downward and
// upward in turn, and then exchanges adjacent nodes for as long as that helps.
#include "hierarchical/engine/layer_order.h"
#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {

double WeightedMedian(std::vector<double>& values) {
  std::ranges::sort(values);
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  const double left = values[middle - 1] - values.front();
  const double right = values.back() - values[middle];
  if (left + right == 0) return (values[middle - 1] + values[middle]) * 0.5;
  return (values[middle] * left + values[middle - 1] * right) / (left + right);
}

namespace {

class MedianSweeps {
 public:
  explicit MedianSweeps(const Layers& layers) : layers_(layers), order_(layers, ParallelLinks::CountEach) {
    for (const AlgTevNode* node : layers.AllNodes()) keys_.push_back(node->layerPosition);
  }

  void Run(int maxPasses) {
    for (int pass = 0; pass < maxPasses && order_.FewestCrossings() > 0; ++pass) {
      SweepLayers(pass % 2 == 0 ? Sweep::Downward : Sweep::Upward);
      order_.KeepIfBest();
      ExchangeAdjacent();
      order_.KeepIfBest();
    }
    order_.ApplyBest();
  }

 private:
  void SweepLayers(Sweep sweep) {
    for (const int layer : layers_.SweptBy(sweep)) {
      for (const int id : order_[layer]) TakeMedianOfNeighbours(id, SideBehind(sweep));
      SortLayerByKeys(layer);
    }
    order_.CountCrossings();
  }

  // A node without neighbours on that side keeps its key. The median of a single key, which a tree's nodes have on
  // their upper side, is that key.
  void TakeMedianOfNeighbours(int id, Side side) {
    const std::span<const int> neighbours = order_.Neighbours(id, side);
    if (neighbours.size() == 1) {
      keys_[id] = keys_[neighbours.front()];
      return;
    }
    neighbourKeys_.clear();
    for (const int neighbour : neighbours) neighbourKeys_.push_back(keys_[neighbour]);
    if (!neighbourKeys_.empty()) keys_[id] = WeightedMedian(neighbourKeys_);
  }

  // Equal keys keep their order and are then moved apart, together with all later ones.
  void SortLayerByKeys(int layer) {
    order_.Rearrange(layer,
                     [&](std::span<int> ids) { std::ranges::stable_sort(ids, {}, [&](int id) { return keys_[id]; }); });
    double shift = 0;
    double previous = 0;
    for (const int id : order_[layer]) {
      keys_[id] += shift;
      if (keys_[id] == previous) {
        ++keys_[id];
        ++shift;
      }
      previous = keys_[id];
    }
  }

  // Every exchange removes a crossing, so this ends. A layer is looked at again only after a change in or next to it.
  void ExchangeAdjacent() {
    std::vector<char> isUnsettled(layers_.Count(), true);
    for (bool changed = true; changed;) {
      changed = false;
      for (int layer = 0; layer < layers_.Count(); ++layer) {
        if (!std::exchange(isUnsettled[layer], false) || !ExchangeInLayer(layer)) continue;
        changed = true;
        for (int near = std::max(layer - 1, 0); near <= std::min(layer + 1, layers_.Count() - 1); ++near) {
          isUnsettled[near] = true;
        }
      }
    }
  }

  bool ExchangeInLayer(int layer) {
    const std::span<const int> ids = order_[layer];
    bool changed = false;
    for (int position = 0; position + 1 < std::ssize(ids) && order_.CrossingsAt(layer) > 0; ++position) {
      if (order_.CostOfPassing(ids[position], ids[position + 1]) >= 0) continue;
      order_.SwapWithNext(layer, position);
      keys_[ids[position]] = position + 1;
      keys_[ids[position + 1]] = position + 2;
      changed = true;
    }
    return changed;
  }

  const Layers& layers_;
  LayerOrder order_;
  // What the medians are taken of, by id: at first the places, later the medians themselves.
  std::vector<double> keys_;
  std::vector<double> neighbourKeys_;
};

}  // namespace

void ReduceCrossingsBySweeps(const Layers& layers, int maxPasses) { MedianSweeps(layers).Run(maxPasses); }

}  // namespace tevrin::layered
