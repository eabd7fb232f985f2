/*
 * Replaces links that span two or more layers by chains of dummies, and later restores them with
 * the dummies' places as vertices. In between, the node lists point into the deques held here, so
 * the same object must do both steps.
 */
#include "hierarchical/engine/dummy_chains.h"

#include "hierarchical/engine/layers.h"

namespace tevrin::layered {
namespace {

bool IsLong(const AlgTevLink* link) { return LayerOf(link->to) - LayerOf(link->from) >= 2; }

}  // namespace

void DummyChains::InsertDummyNodes(NodeList& nodes) {
  for (AlgTevNode* node : nodes) {
    for (AlgTevLink*& link : node->outLinks) {
      if (IsLong(link)) link = MakeChain(link);
    }
  }
  if (dummies_.empty()) return;
  // The chain's last link is already listed at its target. Chain links cross one layer, so this
  // drops only the replaced links.
  for (AlgTevNode* node : nodes) node->inLinks.erase_if(IsLong);
  for (AlgTevNode& dummy : dummies_) nodes.push_back(&dummy);
}

AlgTevLink* DummyChains::MakeChain(AlgTevLink* longLink) {
  longLink->vertices.clear();
  const size_t first = links_.size();
  AlgTevNode* previous = longLink->from;
  // From layer 1 to layer 4 this makes dummies in 2 and 3, and three links.
  for (int layer = LayerOf(previous) + 1; layer < LayerOf(longLink->to); ++layer) {
    AlgTevNode* dummy = &dummies_.emplace_back();
    dummy->degree = kDummyDegree;
    dummy->layer = layer;
    MakeLink(longLink, previous, dummy);
    previous = dummy;
  }
  MakeLink(longLink, previous, longLink->to);
  return &links_[first];
}

AlgTevLink* DummyChains::MakeLink(AlgTevLink* longLink, AlgTevNode* from, AlgTevNode* to) {
  AlgTevLink* link = &links_.emplace_back();
  link->replacedLink = longLink;
  link->from = from;
  link->to = to;
  // A real node's outgoing list is being walked by InsertDummyNodes, which puts the chain's first
  // link into the long link's slot itself.
  if (IsDummy(from)) from->AddLink(link, LinkEnds::Outgoing);
  to->AddLink(link, LinkEnds::Incoming);
  return link;
}

void DummyChains::ReplaceDummyChains(NodeList& nodes) {
  if (dummies_.empty()) return;
  // The dummies of a chain were made from the top down.
  for (const AlgTevNode& dummy : dummies_) {
    dummy.inLinks.front()->replacedLink->vertices.push_back({dummy.layerPosition, dummy.layer});
  }
  nodes.erase_if(IsDummy);
  for (AlgTevNode* node : nodes) {
    for (LinkList* list : {&node->inLinks, &node->outLinks}) {
      for (AlgTevLink*& link : *list) {
        // Must happen before the deques are cleared, since it reads the chain's links and dummies.
        if (IsDummy(link->OtherEnd(node))) link = link->replacedLink;
      }
    }
  }
  links_.clear();
  dummies_.clear();
}

}  // namespace tevrin::layered
