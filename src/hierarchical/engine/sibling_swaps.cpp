// Siblings are neighbours in a layer whose only in-links come from the same node. Swapping them crosses no link above.
// Throughout, a node's `order` is its index within its layer.
#include <ranges>
#include <unordered_map>

#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

// The steps along a layer.
constexpr int kRightward = 1;
constexpr int kLeftward = -1;

enum class Branches { AnyChild, SeveralDescendants };

// Tells when a scan comes back to a state that it has been in: the same pair, and every node of the layer and of those
// below at the same index and place. Then it would go round for ever. It keeps one earlier state, renewed after 1, 2,
// 4 ... steps, as the nodes that have changed since; so it costs little, never stops a scan that would come to its
// end, and stops one that goes round a few rounds after it first came back.
class RoundWatch {
 public:
  // To be told before and after a node's index or place changes.
  void Changing(const AlgTevNode* node) { kept_.try_emplace(node, Kept{node->order, node->layerPosition}); }
  void Changed(const AlgTevNode* node) {
    Kept& kept = kept_.at(node);
    const bool differs = kept.order != node->order || kept.place != node->layerPosition;
    if (differs != kept.differs) differing_ += differs ? 1 : -1;
    kept.differs = differs;
  }

  // After each step of the scan, which is now at the index.
  bool HasComeRound(size_t index) {
    ++stepsSinceKept_;
    if (index == keptIndex_ && differing_ == 0) return true;
    if (stepsSinceKept_ == period_) {
      kept_.clear();
      differing_ = 0;
      keptIndex_ = index;
      stepsSinceKept_ = 0;
      period_ *= 2;
    }
    return false;
  }

 private:
  struct Kept {
    int32_t order;
    double place;
    bool differs = false;
  };

  std::unordered_map<const AlgTevNode*, Kept> kept_;
  int64_t differing_ = 0;
  size_t keptIndex_ = 0;
  uint64_t stepsSinceKept_ = 0;
  uint64_t period_ = 1;
};

class SiblingSwaps {
 public:
  SiblingSwaps(const Layers& layers, Branches branches) : layers_(layers), branches_(branches) {
    for (int layer = 0; layer < layers.Count(); ++layer) {
      int index = 0;
      for (AlgTevNode* node : layers[layer]) node->order = index++;
    }
  }

  void Run() {
    for (const int layer : layers_.SweptBy(Sweep::Upward)) ScanLayer(layers_[layer]);
  }

 private:
  bool IsBranch(const AlgTevNode* node) const {
    return branches_ == Branches::AnyChild ? node->outDegree > 0 : node->descendants >= 2;
  }

  static bool AreSiblings(const AlgTevNode* a, const AlgTevNode* b) {
    return a->inDegree == 1 && b->inDegree == 1 && a->inLinks.front()->from == b->inLinks.front()->from;
  }

  void ScanLayer(Layer nodes) {
    // Straightening moves the children that a branch is heading for, which can send it to and fro for ever.
    watch_ = RoundWatch();
    for (size_t index = 0; index + 1 < nodes.size();) {
      AlgTevNode* left = nodes[index];
      AlgTevNode* right = nodes[index + 1];
      bool looksBack = false;
      if (AreSiblings(left, right) && IsBranch(left) != IsBranch(right)) {
        const auto [branch, other, step] =
            IsBranch(left) ? std::tuple(left, right, kRightward) : std::tuple(right, left, kLeftward);
        const int64_t target = Barycenter(branch, Side::Lower);
        if ((target - PlaceOf(branch)) * step > 0) looksBack = !MoveBranch(branch, other, step, target) && index > 0;
      }
      index = looksBack ? index - 1 : index + 1;
      if (watch_.HasComeRound(index)) return;
    }
  }

  // Answers whether the target lay between the two, so that the branch has stopped there.
  bool MoveBranch(AlgTevNode* branch, AlgTevNode* other, int step, int64_t target) {
    Exchange(branch, other);
    if (branches_ == Branches::SeveralDescendants) StraightenChain(other, branch, -step);
    if ((PlaceOf(branch) - target) * step <= 0) return false;
    watch_.Changing(branch);
    branch->layerPosition = static_cast<double>(target);
    watch_.Changed(branch);
    return true;
  }

  // Moves the chain of only children below a node past the branch's outermost descendants, to the side where it now is.
  void StraightenChain(AlgTevNode* chain, const AlgTevNode* branch, int step) {
    const auto reachOf = [&](const AlgTevNode* node) { return PlaceOf(node) * step; };
    while (chain->outLinks.size() == 1 && !branch->outLinks.empty()) {
      chain = chain->outLinks.front()->to;
      branch = std::ranges::max(branch->outLinks | std::views::transform(&AlgTevLink::to), {}, reachOf);
      if (reachOf(chain) > reachOf(branch)) return;
      while (reachOf(chain) < reachOf(branch)) Exchange(chain, layers_[LayerOf(chain)][chain->order + step]);
    }
  }

  void Exchange(AlgTevNode* a, AlgTevNode* b) {
    watch_.Changing(a);
    watch_.Changing(b);
    const Layer nodes = layers_[LayerOf(a)];
    std::swap(nodes[a->order], nodes[b->order]);
    std::swap(a->order, b->order);
    std::swap(a->layerPosition, b->layerPosition);
    watch_.Changed(a);
    watch_.Changed(b);
  }

  const Layers& layers_;
  Branches branches_;
  RoundWatch watch_;
};

// A descendant counts once for each path that reaches it, up to the largest number that fits.
void CountDescendants(const Layers& layers) {
  for (AlgTevNode* node : layers.AllNodes() | std::views::reverse) {
    int64_t count = node->descendants;
    for (const AlgTevLink* link : node->outLinks) count += int64_t{link->to->descendants} + 1;
    node->descendants = static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
  }
}

}  // namespace

void SwapSingleParentNeighbours(const Layers& layers) { SiblingSwaps(layers, Branches::AnyChild).Run(); }

void SwapAlongSubtrees(const Layers& layers) {
  CountDescendants(layers);
  SiblingSwaps(layers, Branches::SeveralDescendants).Run();
}

}  // namespace tevrin::layered
