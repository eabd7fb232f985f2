// Crossing reduction in two phases. Phase one sorts the layers by their barycenters, down and up, until nothing moves.
// Phase two stirs the nodes whose barycenters are equal and lets phase one try again. Parallel links count as one.
#include "hierarchical/engine/layer_order.h"
#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

// The barycenter of a node without neighbours on the side in question. Positions count from 1 here.
constexpr double kNoBarycenter = 0;

enum class Stir { Reverse, SwapPairs };

void StirRun(std::span<int> run, Stir stir) {
  if (stir == Stir::Reverse) {
    std::ranges::reverse(run);
  } else {
    for (size_t i = 0; i + 1 < run.size(); i += 2) std::swap(run[i], run[i + 1]);
  }
}

class TwoPhase {
 public:
  TwoPhase(const Layers& layers, const LayeredSettings& settings)
      : layers_(layers),
        settings_(settings),
        order_(layers, ParallelLinks::CountOnce),
        barycenters_(layers.AllNodes().size()) {}

  void Run(Sweep leading) {
    PhaseOne(leading);
    if (order_.Crossings() > order_.FewestCrossings()) order_.RestoreBest();
    PhaseTwo(leading);
    order_.ApplyBest();
  }

 private:
  bool IsSolved() const { return order_.FewestCrossings() == 0; }

  void PhaseOne(Sweep leading) {
    for (int iteration = 0; iteration < settings_.twoPhaseLimitA && !IsSolved(); ++iteration) {
      const std::vector<int> before = order_.Ids();
      for (const Sweep sweep : {leading, Opposite(leading)}) {
        for (const int layer : layers_.SweptBy(sweep)) SortByBarycenters(layer, SideBehind(sweep));
        order_.CountCrossings();
        order_.KeepIfBest();
      }
      if (order_.Ids() == before) return;
    }
  }

  void PhaseTwo(Sweep leading) {
    for (int round = 0; round < settings_.twoPhaseLimitB && !IsSolved(); ++round) {
      const std::vector<int> before = order_.Ids();
      for (const Sweep sweep : {leading, Opposite(leading)}) {
        StirEqualBarycenters(sweep, round % 2 == 0 ? Stir::Reverse : Stir::SwapPairs);
        PhaseOne(sweep);
      }
      if (order_.Ids() == before) return;
    }
  }

  void ComputeBarycenters(int layer, Side side) {
    for (const int id : order_[layer]) {
      const std::span<const int> neighbours = order_.Neighbours(id, side);
      double sum = 0;
      for (const int neighbour : neighbours) sum += order_.PositionOf(neighbour) + 1;
      barycenters_[id] = neighbours.empty() ? kNoBarycenter : sum / static_cast<double>(neighbours.size());
    }
  }

  // The nodes without a barycenter keep their positions.
  void SortByBarycenters(int layer, Side side) {
    ComputeBarycenters(layer, side);
    const auto hasBarycenter = [&](int id) { return barycenters_[id] != kNoBarycenter; };
    std::vector<int> sorted;
    std::ranges::copy_if(order_[layer], std::back_inserter(sorted), hasBarycenter);
    std::ranges::stable_sort(sorted, {}, [&](int id) { return barycenters_[id]; });
    order_.Rearrange(layer, [&](std::span<int> ids) {
      auto next = sorted.begin();
      for (int& id : ids) {
        if (hasBarycenter(id)) id = *next++;
      }
    });
  }

  // Stops at the first layer that is out of order, which is work enough for phase one.
  void StirEqualBarycenters(Sweep sweep, Stir stir) {
    const auto isDescent = [&](int left, int right) {
      return barycenters_[left] > barycenters_[right] && barycenters_[right] != kNoBarycenter;
    };
    for (const int layer : layers_.SweptBy(sweep)) {
      ComputeBarycenters(layer, SideBehind(sweep));
      if (std::ranges::adjacent_find(order_[layer], isDescent) != order_[layer].end()) return;
      order_.Rearrange(layer, [&](std::span<int> ids) {
        for (auto first = ids.begin(); first != ids.end();) {
          const auto end =
              std::find_if(first, ids.end(), [&](int id) { return barycenters_[id] != barycenters_[*first]; });
          StirRun({first, end}, stir);
          first = end;
        }
      });
    }
  }

  const Layers& layers_;
  const LayeredSettings& settings_;
  LayerOrder order_;
  std::vector<double> barycenters_;
};

}  // namespace

void ReduceCrossingsTwoPhase(const Layers& layers, Sweep leading, const LayeredSettings& settings) {
  TwoPhase(layers, settings).Run(leading);
}

}  // namespace tevrin::layered
