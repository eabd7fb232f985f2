// The working graph of one run.
//
// It owns every node and link made through it until it dies, whichever lists they stand in, so a layout may list,
// unlist and share elements freely and leave at any point.
#pragma once

#include <unordered_map>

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
  void EnterNode(AlgTevNode* node) { nodeOfFeature_[node->feature.Get()] = node; }
  AlgTevNode* NodeOf(ITevrinInMemoryFeature* feature) const {
    const auto entry = nodeOfFeature_.find(feature);
    return entry == nodeOfFeature_.end() ? nullptr : entry->second;
  }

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
  // Only ever asked for one feature, never walked, so its order cannot reach a result.
  std::unordered_map<ITevrinInMemoryFeature*, AlgTevNode*> nodeOfFeature_;
};

}  // namespace tevrin
