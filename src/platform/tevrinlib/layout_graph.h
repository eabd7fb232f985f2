// The working graph of one run.
//
// It owns every node and link made through it until it dies, whichever lists they stand in, so a layout may list,
// unlist and share elements freely and leave at any point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "containers/block_store.h"
#include "containers/pointer_table.h"
#include "tevrinlib/container.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/link.h"
#include "tevrinlib/node.h"
#include "tevrinlib/shapes.h"

namespace tevrin {

inline AlgTevNode::AlgTevNode(ITevrinInMemoryFeature* source, ISpatialReference* reference, INodeSymbol* symbol)
    : name(NameOf(source)), feature(source), position(PositionOf(source, reference)) {
  if (symbol) symbol->GetRotation(&rotation);
}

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
  // Room in the map and in `nodes` for so many more nodes, taken at once.
  void ReserveNodes(int count) {
    nodeOfFeature_.Reserve(count);
    nodes.reserve(nodes.size() + count);
  }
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
  // Only ever asked for one feature, never walked, so its order cannot reach a result.
  class FeatureNodes {
   public:
    void Enter(ITevrinInMemoryFeature* feature, AlgTevNode* node) {
      if (!feature) {
        nodeOfNone_ = node;
        return;
      }
      table_.Place(feature) = node;
    }

    void Reserve(int count) { table_.Reserve(table_.size() + count); }

    AlgTevNode* Find(ITevrinInMemoryFeature* feature) const {
      if (!feature) return nodeOfNone_;
      AlgTevNode* const* node = table_.Find(feature);
      return node ? *node : nullptr;
    }

   private:
    PointerTable<ITevrinInMemoryFeature, AlgTevNode*> table_;
    AlgTevNode* nodeOfNone_ = nullptr;
  };

  FeatureNodes nodeOfFeature_;
};

}  // namespace tevrin
