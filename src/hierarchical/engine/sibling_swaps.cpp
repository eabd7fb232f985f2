// Siblings are neighbours in a layer whose only in-links come from the same node. Swapping them crosses no link above.
// Throughout, a node's `order` is its index within its layer.
#include <ranges>

#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

// The steps along a layer.
constexpr int kRightward = 1;
constexpr int kLeftward = -1;

enum class Branches { AnyChild, SeveralDescendants };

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
    // Straightening moves the children that a branch is heading for, which could send it to and fro for ever.
    size_t swapsLeft = nodes.size() * nodes.size();
    for (size_t index = 0; index + 1 < nodes.size() && swapsLeft > 0;) {
      AlgTevNode* left = nodes[index];
      AlgTevNode* right = nodes[index + 1];
      bool looksBack = false;
      if (AreSiblings(left, right) && IsBranch(left) != IsBranch(right)) {
        const auto [branch, other, step] =
            IsBranch(left) ? std::tuple(left, right, kRightward) : std::tuple(right, left, kLeftward);
        const int64_t target = Barycenter(branch, Side::Lower);
        if ((target - PlaceOf(branch)) * step > 0) {
          --swapsLeft;
          looksBack = !MoveBranch(branch, other, step, target) && index > 0;
        }
      }
      index = looksBack ? index - 1 : index + 1;
    }
  }

  // Answers whether the target lay between the two, so that the branch has stopped there.
  bool MoveBranch(AlgTevNode* branch, AlgTevNode* other, int step, int64_t target) {
    Exchange(branch, other);
    if (branches_ == Branches::SeveralDescendants) StraightenChain(other, branch, -step);
    if ((PlaceOf(branch) - target) * step <= 0) return false;
    branch->layerPosition = static_cast<double>(target);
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
    const Layer nodes = layers_[LayerOf(a)];
    std::swap(nodes[a->order], nodes[b->order]);
    std::swap(a->order, b->order);
    std::swap(a->layerPosition, b->layerPosition);
  }

  const Layers& layers_;
  Branches branches_;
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
