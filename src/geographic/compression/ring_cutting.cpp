#include "geographic/compression/ring_cutting.h"

#include "geographic/compression/clusters.h"
#include "tevrinlib/rings.h"

namespace tevrin::compression {
namespace {

// Where in the component's list the node stands from which the walk reached this one.
int32_t& ParentIndex(AlgTevNode* node) { return node->column; }

// Walks a spanning tree from the root. The links that close a ring are listed latest first, once from each end. A link
// to a node that takes no part is treated as cut: it stays out of the tree and is drawn again from the node that moves.
void CollectComponent(AlgTevNode* root, NodeList& component, LinkList& closingLinks) {
  const auto reach = [&](AlgTevNode* node, int parent) {
    node->state = mark::kWalked;
    ParentIndex(node) = parent;
    component.push_back(node);
  };
  reach(root, -1);
  for (int i = 0; i < component.size(); ++i) {
    ForEachLink(component[i], [&](AlgTevLink* link, AlgTevNode* other) {
      if (!IsFree(link)) return;
      if (other->state == kFrozen) {
        link->state = mark::kCut;
      } else if (IsFree(other)) {
        link->state = mark::kWalked;
        reach(other, i);
      } else if (ParentIndex(other) == i) {
        link->state = mark::kCut;
      } else {
        closingLinks.push_back(link);
      }
    });
  }
  std::ranges::reverse(closingLinks);
}

// The first of the longest links; null when the cut of another ring has already opened this one.
AlgTevLink* LongestLinkOf(const Ring& ring) {
  AlgTevLink* longest = nullptr;
  LinkList between;
  for (size_t i = 1; i < ring.size(); ++i) {
    between.clear();
    ring[i - 1]->GetLinksBetweenNodes(ring[i], between);
    bool isJoined = false;
    for (AlgTevLink* link : between) {
      if (!IsFree(link) && link->state != mark::kWalked) continue;
      isJoined = true;
      if (!longest || link->weight > longest->weight) longest = link;
    }
    if (!isJoined) return nullptr;
  }
  return longest;
}

// Answers whether it cut any.
bool CutLongestRingLinks(CancelPoller& poller, const std::vector<Ring>& rings) {
  bool hasCut = false;
  for (const Ring& ring : poller.WhileRunning(rings)) {
    if (AlgTevLink* link = LongestLinkOf(ring)) {
      link->state = mark::kCut;
      hasCut = true;
    }
  }
  return hasCut;
}

template <class List>
void ClearWalk(const List& elements) {
  for (AlgTevElement* element : elements) {
    if (element->state == mark::kWalked) element->state = mark::kNone;
  }
}

}  // namespace

void CutRings(CancelPoller& poller, LayoutGraph& graph) {
  if (graph.nodes.size() < 2 || graph.links.size() < 2) return;
  for (bool hasCut = true; hasCut;) {
    hasCut = false;
    for (AlgTevNode* root : poller.WhileRunning(graph.nodes)) {
      if (!IsFree(root)) continue;
      NodeList component;
      LinkList closingLinks;
      CollectComponent(root, component, closingLinks);
      hasCut |= CutLongestRingLinks(poller, FindRings(component, closingLinks));
    }
    ClearWalk(graph.nodes);
    ClearWalk(graph.links);
  }
}

}  // namespace tevrin::compression
