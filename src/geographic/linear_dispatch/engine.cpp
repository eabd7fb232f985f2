/*
 * Builds a graph of the gathered nodes and links, cuts it into chains and hands each chain to
 * DispatchChain. The stages pass their results on through the degree and state of nodes and links,
 * so their order matters: nodes must exist before links look up their ends, and setting leaves
 * aside lowers degrees that decide where a chain stops. Geometries are applied once, at the end,
 * and not at all after a cancel.
 */
#include "geographic/linear_dispatch/engine.h"

#include "geographic/linear_dispatch/leaves.h"

namespace tevrin::linear_dispatch {
namespace {

// A self loop leads nowhere, so it is part of no chain.
bool IsFree(const AlgTevLink* link) { return link->state == mark::kNone && !link->IsSelfLoop(); }

// A carrier left with degree 2 lies inside a chain and starts none; one still above 2 does. Plain
// nodes pass whatever their degree, so a ring of plain nodes with degree 2 is still cut, at the
// first of them that Run meets.
bool StartsChains(const AlgTevNode* node) {
  return node->state < kCarriesLeaves || (node->state == kCarriesLeaves && node->degree > 2);
}

}  // namespace

HRESULT LinearDispatchEngine::Run(const GatheredFeatures& features) {
  if (features.links.empty()) return S_OK;
  BuildNodes(features.nodes);
  BuildLinks(features.links);
  OrderNodes();
  SetAsideLeaves(context_, leaves_);
  for (AlgTevNode* node : algorithm_.WhileRunning(graph_.nodes)) {
    if (StartsChains(node)) DispatchChainsFrom(node);
  }
  if (context_.settings.ExpandLeaves) ExpandSetAsideLeaves(context_, leaves_);
  return algorithm_.Cancelled() ? S_OK : algorithm_.ApplyGeometries(graph_.nodes, graph_.links, VertexCleanUp::On);
}

void LinearDispatchEngine::BuildNodes(const NodeFeatures& features) {
  for (ITevrinInMemoryFeatureNode* feature : algorithm_.WhileRunning(features)) {
    int32_t degree = 0;
    if (Failed(ForEachDisplayedLink(feature, LinkSide::All, [&](ITevrinInMemoryFeatureLink*) { ++degree; }))) continue;
    if (AlgTevNode* node = algorithm_.NewNodeFor(feature, graph_)) {
      node->degree = degree;
      graph_.nodes.push_back(node);
    }
  }
}

void LinearDispatchEngine::BuildLinks(const LinkFeatures& features) {
  for (ITevrinInMemoryFeatureLink* feature : algorithm_.WhileRunning(features)) {
    AlgTevLink* link = graph_.NewLink(feature);
    link->from = EndNodeFor(FromNodeOf(feature).Get());
    link->to = EndNodeFor(ToNodeOf(feature).Get());
    // A link dropped here or below joins neither the graph nor its ends, though the degrees
    // counted by BuildNodes may still include it.
    if (!link->from || !link->to) continue;
    if (context_.settings.PreservePath &&
        Failed(link->GetVertices(algorithm_.spatialReference.Get(), EndPoints::Without))) {
      continue;
    }
    link->from->AddLinkByName(link);
    link->to->AddLinkByName(link);
    graph_.links.push_back(link);
  }
}

AlgTevNode* LinearDispatchEngine::EndNodeFor(ITevrinInMemoryFeatureNode* feature) {
  if (!feature) return nullptr;
  if (AlgTevNode* gathered = graph_.NodeOf(feature)) return gathered;
  AlgTevNode* node = algorithm_.NewNodeFor(feature, graph_);
  if (!node) return nullptr;
  node->state = kOutside;
  graph_.nodes.push_back(node);
  return node;
}

// Leaves, outside nodes and branching nodes come first: they start the chains, which take in most of the others.
void LinearDispatchEngine::OrderNodes() {
  NodeList outside;
  NodeList branching;
  NodeList others;
  for (AlgTevNode* node : graph_.nodes) {
    // BuildNodes did not count for outside nodes, so they take their links in the graph whatever
    // the setting. With CountAllLinks, a node with 2 gathered links out of 3 displayed keeps
    // degree 3 and ends chains.
    if (node->state == kOutside || !context_.settings.CountAllLinks) node->degree = node->links.size();
    if (node->state == kOutside) {
      outside.push_back(node);
    } else if (node->links.empty()) {
      node->state = mark::kNotWrittenBack;
      others.push_back(node);
    } else {
      (node->degree < 2 ? leaves_ : node->degree > 2 ? branching : others).push_back(node);
    }
  }
  std::ranges::reverse(outside);
  std::ranges::reverse(branching);
  graph_.nodes.clear();
  for (const NodeList* group : {&leaves_, &outside, &branching, &others}) graph_.nodes.append(*group);
}

void LinearDispatchEngine::DispatchChainsFrom(AlgTevNode* start) {
  for (AlgTevLink* link : start->links) {
    if (!IsFree(link)) continue;
    const Chain chain = FollowChain(start, link);
    // A cancel can leave the chain half followed, so it is dropped.
    if (algorithm_.Cancelled()) return;
    DispatchChain(context_, chain);
  }
  start->state = kChained;
}

Chain LinearDispatchEngine::FollowChain(AlgTevNode* start, AlgTevLink* link) {
  Chain chain = {.nodes = {start}, .links = {}};
  while (algorithm_.Poll()) {
    AlgTevNode* node = link->OtherEnd(chain.nodes.back());
    link->state = kChained;
    chain.links.push_back(link);
    chain.nodes.push_back(node);
    if (node->degree != 2 || (node->state != mark::kNone && node->state != kCarriesLeaves)) break;
    node->state = kChained;
    // The link just walked is already kChained and links to set-aside leaves are kSetAside, so
    // neither is taken again. A ring ends here, back at its start, with no free link left.
    const auto* next = std::ranges::find_if(node->links, IsFree);
    if (next == node->links.end()) break;
    link = *next;
  }
  return chain;
}

}  // namespace tevrin::linear_dispatch
