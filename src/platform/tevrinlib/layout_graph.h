// The working graph of one run.
//
// It owns every node and link made through it until it dies, whichever lists they stand in, so a layout may list,
// unlist and share elements freely and leave at any point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "containers/block_store.h"
#include "tevrinlib/container.h"
#include "tevrinlib/link.h"
#include "tevrinlib/node.h"

namespace tevrin {

class LayoutGraph {
 public:
  // These make an element without listing it.
  template <class... Arguments>
  AlgTevNode* NewNode(Arguments&&... arguments) {
    return ownedNodes_.Emplace(std::forward<Arguments>(arguments)...);
  }
  template <class... Arguments>
  AlgTevLink* NewLink(Arguments&&... arguments) {
    return ownedLinks_.Emplace(std::forward<Arguments>(arguments)...);
  }

  // The feature-to-node map. NodeOf answers null for a feature that was not entered.
  // A node entered later for the same feature takes the place of the earlier one.
  void EnterNode(AlgTevNode* node) { nodeOfFeature_.Enter(node->feature.Get(), node); }
  AlgTevNode* NodeOf(ITevrinInMemoryFeature* feature) const { return nodeOfFeature_.Find(feature); }

  NodeList nodes;
  LinkList links;
  // The self loops, when the builder was asked to set them aside. They stand in `links` too.
  LinkList loops;

  // What the builder measured: the extent of the node boxes, the mean width of the nodes that have a symbol (the scale
  // of the graph), and the number of roots, which head `nodes`; -1 after a cancel.
  WKSEnvelope extent;
  double meanWidth = 1.0;
  int rootCount = -1;

 private:
  BlockStore<AlgTevNode> ownedNodes_;
  BlockStore<AlgTevLink> ownedLinks_;
  // Open addressing in one block: a slot holds a feature and its node, or nothing, and a feature lies in the first free
  // slot at or after the one its address picks. At most half the slots are in use. Only ever asked for one feature,
  // never walked, so its order cannot reach a result.
  class FeatureNodes {
   public:
    void Enter(ITevrinInMemoryFeature* feature, AlgTevNode* node) {
      if (!feature) {
        nodeOfNone_ = node;
        return;
      }
      if (2 * (count_ + 1) > slots_.size()) Grow();
      Slot& slot = slots_[IndexOf(feature)];
      if (!slot.feature) ++count_;
      slot = {feature, node};
    }

    AlgTevNode* Find(ITevrinInMemoryFeature* feature) const {
      if (!feature) return nodeOfNone_;
      return slots_.empty() ? nullptr : slots_[IndexOf(feature)].node;
    }

   private:
    struct Slot {
      ITevrinInMemoryFeature* feature = nullptr;
      AlgTevNode* node = nullptr;
    };

    // The slot that holds the feature, or the free one where it would go.
    size_t IndexOf(const ITevrinInMemoryFeature* feature) const {
      const size_t mask = slots_.size() - 1;
      const uint64_t mixed = reinterpret_cast<uintptr_t>(feature) * 0x9E3779B97F4A7C15U;
      size_t at = (mixed >> 32) & mask;
      while (slots_[at].feature && slots_[at].feature != feature) at = (at + 1) & mask;
      return at;
    }

    void Grow() {
      std::vector<Slot> old(std::max<size_t>(16, 2 * slots_.size()));
      old.swap(slots_);
      for (const Slot& slot : old) {
        if (slot.feature) slots_[IndexOf(slot.feature)] = slot;
      }
    }

    std::vector<Slot> slots_;  // a power of two of them
    size_t count_ = 0;
    AlgTevNode* nodeOfNone_ = nullptr;
  };

  FeatureNodes nodeOfFeature_;
};

}  // namespace tevrin
