// Crossing reduction by sifting. One node after another is tried at every position of its layer and left at the best.
#include "hierarchical/engine/layer_order.h"
#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

class Sifting {
 public:
  explicit Sifting(const Layers& layers)
      : nodes_(layers.AllNodes()),
        order_(layers, ParallelLinks::CountEach),
        sequence_(order_.Ids()),
        timesSifted_(nodes_.size()) {
    std::ranges::stable_sort(sequence_, std::greater(), [&](int id) { return nodes_[id]->inDegree; });
  }

  void Run(int maxFailures) {
    for (int failures = 0; failures < maxFailures && order_.FewestCrossings() > 0;) {
      if (!SiftSequence()) {
        ++failures;
        std::ranges::reverse(sequence_);
      }
      if (!SiftSequence()) ++failures;
      std::ranges::reverse(sequence_);
    }
    order_.ApplyBest();
  }

 private:
  // Answers whether it removed crossings.
  bool SiftSequence() {
    for (const int id : sequence_) {
      const int layer = LayerOf(nodes_[id]);
      if (order_.CrossingsAt(layer) > 0) MoveTo(id, layer, BestPosition(id, layer));
      ++timesSifted_[id];
    }
    return order_.KeepIfBest();
  }

  // The last tried of equally good positions. A node does not pass one that this pass has already sifted.
  int BestPosition(int id, int layer) {
    const std::span<const int> ids = order_[layer];
    int best = order_.PositionOf(id);
    int64_t leastCost = 0;
    for (const int step : {1, -1}) {
      int64_t cost = 0;
      for (int position = order_.PositionOf(id) + step; position >= 0 && position < std::ssize(ids); position += step) {
        if (timesSifted_[ids[position]] > timesSifted_[id]) break;
        cost += step * order_.CostOfPassing(id, ids[position]);
        if (cost > leastCost) continue;
        leastCost = cost;
        best = position;
      }
    }
    return best;
  }

  void MoveTo(int id, int layer, int position) {
    while (order_.PositionOf(id) < position) order_.SwapWithNext(layer, order_.PositionOf(id));
    while (order_.PositionOf(id) > position) order_.SwapWithNext(layer, order_.PositionOf(id) - 1);
  }

  std::span<AlgTevNode* const> nodes_;
  LayerOrder order_;
  std::vector<int> sequence_;
  std::vector<int> timesSifted_;
};

}  // namespace

void ReduceCrossingsBySifting(const Layers& layers, int maxFailures) { Sifting(layers).Run(maxFailures); }

}  // namespace tevrin::layered
