/*
 * Copies nodes, searches their links, and keeps the link lists true to the links. A directed link
 * stands in outLinks at one end and in inLinks at the other, so turning one means changing the
 * lists of both nodes. ReverseLinks corrects the far node at once, and its own lists in one pass
 * at the end.
 */
#include "tevrinlib/node.h"

#include "tevrinlib/container.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/layout_graph.h"
#include "tevrinlib/link.h"
#include "tevrinlib/shapes.h"

namespace tevrin {

AlgTevNode::AlgTevNode() = default;
AlgTevNode::~AlgTevNode() = default;

AlgTevNode::AlgTevNode(ITevrinInMemoryFeature* source, ISpatialReference* reference)
    : AlgTevNode(source, reference, Query<INodeSymbol>(source).Get()) {}

AlgTevNode::AlgTevNode(CopyOf /*tag*/, AlgTevNode& source)
    : name(source.name),
      feature(source.feature),
      position(source.position),
      original(&source),
      sizeVector(source.sizeVector),
      rotation(source.rotation),
      height(source.height),
      width(source.width),
      radius(source.radius) {
  featureTable = source.featureTable;
  // A source copied twice points to the later copy, while both copies point to the source.
  source.original = this;
}

void AlgTevNode::RemoveLink(AlgTevLink* link, LinkEnds side) {
  LinkList& list = LinksOn(side);
  const auto* entry = std::ranges::find(list, link);
  if (entry != list.end()) list.erase(static_cast<int>(entry - list.begin()));
}

// Depth first on a stack of its own. The Open nodes are those on the path, so a link to one closes
// a cycle: with A to B to A, B finds A Open. False for a node seen before says nothing about
// cycles beyond it.
bool AlgTevNode::Loopback(Visits& visits) const {
  Visit& own = visits.states.Place(this);
  if (own != Visit::Unseen) return false;
  own = Visit::Open;
  auto& path = visits.path;
  path.assign(1, {this, 0});
  while (!path.empty()) {
    auto& [node, nextLink] = path.back();
    if (nextLink == node->outLinks.size()) {
      visits.states.Place(node) = Visit::Closed;
      path.pop_back();
      continue;
    }
    // The index advances before emplace_back, which may move the path and leave node and nextLink
    // dangling.
    const AlgTevNode* next = node->outLinks[nextLink++]->to;
    Visit& state = visits.states.Place(next);
    if (state == Visit::Unseen) {
      state = Visit::Open;
      path.emplace_back(next, 0);
    } else if (state == Visit::Open) {
      return true;
    }
  }
  return false;
}

void AlgTevNode::ReverseLinks() {
  for (AlgTevLink* link : outLinks) {
    if (link->to->order <= order) continue;
    // Comes before Reverse, while link->to still names the far node.
    link->to->RemoveLink(link, LinkEnds::Incoming);
    link->Reverse();
    link->Attach(link->from, this);
  }
  // Left until now because erasing from outLinks inside the loop would upset its iteration.
  DropTurnedLinks();
}

void AlgTevNode::DropTurnedLinks() {
  outLinks.erase_if([&](const AlgTevLink* link) { return link->from != this; });
  inLinks.erase_if([&](const AlgTevLink* link) { return link->to != this; });
}

void AlgTevNode::MarkShortPaths(const AlgTevNode* origin) {
  for (AlgTevLink* link : inLinks) {
    if (link->from == origin) link->state = mark::kShortPath;
  }
}

AlgTevLink* AlgTevNode::GetConnectingLink(const AlgTevNode* other) const {
  for (const LinkList* list : {&outLinks, &inLinks, &links}) {
    for (AlgTevLink* link : *list) {
      if (link->OtherEnd(this) == other) return link;
    }
  }
  return nullptr;
}

// Appends to whatever found already holds, parallel links included.
void AlgTevNode::GetLinksBetweenNodes(const AlgTevNode* other, LinkList& found) const {
  for (const LinkList* list : {&outLinks, &inLinks, &links}) {
    // A self loop stands in both directed lists.
    if (other == this && list == &inLinks) continue;
    for (AlgTevLink* link : *list) {
      if (link->OtherEnd(this) == other) found.push_back(link);
    }
  }
}

HRESULT AlgTevNode::SetInMemoryRotation() const {
  const auto symbol = Query<INodeSymbol>(feature);
  return symbol ? symbol->PutRotation(rotation) : E_FAIL;
}

void SortNodesByAscDegree(NodeList& nodes) { std::ranges::stable_sort(nodes, std::less(), &AlgTevNode::degree); }
void SortNodesByDscDegree(NodeList& nodes) { std::ranges::stable_sort(nodes, std::greater(), &AlgTevNode::degree); }

}  // namespace tevrin
