// From the gathered features to the layout graph.
#include <ranges>

#include "framework/algorithm.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

// Gives a link the places of the ends that have no node. Answers false when one cannot be found.
bool LocateFreeEnds(AlgTevLink& link, ISpatialReference* reference) {
  if (!link.to) {
    link.toPoint = PositionOf(Fetch(link.feature, &ITevrinInMemoryFeatureLink::GetToEndpoint).Get(), reference);
  }
  if (!link.from) {
    link.fromPoint = PositionOf(Fetch(link.feature, &ITevrinInMemoryFeatureLink::GetFromEndpoint).Get(), reference);
  }
  return !link.fromPoint.IsEmpty() && !link.toPoint.IsEmpty();
}

void Connect(AlgTevLink* link, Edges edges) {
  if (edges == Edges::Directed) {
    link->Attach(link->from, link->to);
  } else {
    link->from->AddLinkByName(link);
    link->to->AddLinkByName(link);
  }
}

void SetAsideSelfLoops(CancelPoller& poller, LayoutGraph& graph) {
  for (AlgTevLink* link : poller.WhileRunning(graph.links)) {
    if (link->state <= mark::kNone) break;
    if (!link->IsSelfLoop()) continue;
    graph.loops.push_back(link);
    link->state = mark::kSetAsideLoop;
    ++link->from->degree;
  }
}

void CountDegree(AlgTevNode& node, Edges edges) {
  if (edges == Edges::Directed) {
    node.SetDegrees();
    node.degree += node.inDegree + node.outDegree;
  } else {
    node.degree = node.links.size();
  }
}

// Every node of a root-based class is asked whether it is a root, so the question is written out where it is asked.
template <HRESULT (ITreeNodeRole::*role)(VARIANT_BOOL*)>
bool HasRole(const AlgTevNode& node) {
  const auto roles = Query<ITreeNodeRole>(node.feature.Get());
  VARIANT_BOOL answer = VARIANT_FALSE;
  return roles && Succeeded(Noted(((*roles).*role)(&answer))) && IsTrue(answer);
}

bool HasDisplayedLink(const AlgTevNode& node) {
  bool found = false;
  ForEachDisplayedLink(node.NodeFeature().Get(), LinkSide::All, [&](ITevrinInMemoryFeatureLink*) { found = true; });
  return found;
}

}  // namespace

HRESULT TevrinAlgorithm::BuildLayoutGraph(const GatheredFeatures& features, Edges edges, NodeOrder order,
                                          LayoutGraph& graph, SelfLoops loops) {
  BuildNodeList(features.nodes, graph);
  BuildLinkList(features.links, edges, LinkVertices::Skip, graph);
  if (loops == SelfLoops::SetAside) SetAsideSelfLoops(*this, graph);
  if (Cancelled()) {
    graph.nodes.clear();
    graph.links.clear();
    graph.loops.clear();
    return S_OK;
  }

  graph.rootCount = OrderNodes(graph.nodes, edges, order);
  if (absoluteUnits) return S_OK;
  if (graph.rootCount == 1) {
    anchorNode_ = graph.nodes.front();
    anchorPosition_ = anchorNode_->position;
  }
  return RecordOriginalExtent(graph.nodes, graph.links);
}

AlgTevNode* TevrinAlgorithm::NewNodeFor(ITevrinInMemoryFeature* feature, LayoutGraph& graph) const {
  return NewNodeFor(feature, Query<INodeSymbol>(feature).Get(), graph);
}

AlgTevNode* TevrinAlgorithm::NewNodeFor(ITevrinInMemoryFeature* feature, INodeSymbol* symbol,
                                        LayoutGraph& graph) const {
  AlgTevNode* node = graph.NewNode(feature, spatialReference.Get(), symbol);
  if (!node->position.IsFinite()) return nullptr;
  graph.EnterNode(node);
  return node;
}

// Every node of a run is made in this loop, so what it calls of the graph is compiled into it.
[[gnu::flatten]] void TevrinAlgorithm::BuildNodeList(const NodeFeatures& features, LayoutGraph& graph) {
  double widthSum = 0;
  int boxCount = 0;
  graph.ReserveNodes(features.size());
  int place = 0;
  for (ITevrinInMemoryFeatureNode* feature : WhileRunning(features)) {
    const int at = place++;
    if (Failed(RegisterFeatureSpatialReference(feature))) continue;
    // The symbol gives both the rotation and the box.
    const auto symbol = Query<INodeSymbol>(feature);
    AlgTevNode* node = NewNodeFor(feature, symbol.Get(), graph);
    if (!node) continue;
    node->featureTable = lastTable_.Get();
    node->gatheredAt = at;
    WKSEnvelope box;
    if (Succeeded(GetNodeBoundingBox(layer.Get(), spatialReference.Get(), symbol.Get(), box))) ++boxCount;
    node->SetEnvelope(box);
    widthSum += node->width;
    graph.extent.Unite(node->Box());
    graph.nodes.push_back(node);
  }
  if (boxCount > 0) graph.meanWidth = widthSum / boxCount;
}

// The same for every link.
[[gnu::flatten]] void TevrinAlgorithm::BuildLinkList(const LinkFeatures& features, Edges edges, LinkVertices vertices,
                                                     LayoutGraph& graph) {
  LinkList unattached;
  graph.links.reserve(graph.links.size() + features.size());
  int place = 0;
  for (ITevrinInMemoryFeatureLink* feature : WhileRunning(features)) {
    const int at = place++;
    if (Failed(RegisterFeatureSpatialReference(feature))) continue;
    AlgTevLink* link = graph.NewLink(feature);
    link->featureTable = lastTable_.Get();
    link->gatheredAt = at;
    const auto fromFeature = FromNodeOf(feature);
    const auto toFeature = ToNodeOf(feature);
    link->featureEnds = {fromFeature.Get(), toFeature.Get()};
    link->from = graph.NodeOf(fromFeature.Get());
    link->to = graph.NodeOf(toFeature.Get());
    // Without its course the link would be written back straight, so it is left out.
    if (vertices == LinkVertices::Load && Failed(link->GetVertices(spatialReference.Get(), EndPoints::Without)))
      continue;

    if (link->from && link->to && !link->IsSelfLoop()) {
      Connect(link, edges);
      // Nothing has moved yet, so the ends stand where the features of their nodes do.
      link->GetDeltaVector(layer.Get(), spatialReference.Get(), link->from->position, link->to->position);
      graph.links.push_back(link);
    } else if (LocateFreeEnds(*link, spatialReference.Get())) {
      link->state = mark::kNotWrittenBack;
      unattached.push_back(link);
    }
  }
  if (unattached.empty()) return;
  std::ranges::reverse(unattached);
  unattached.append(graph.links);
  graph.links = std::move(unattached);
}

int TevrinAlgorithm::OrderNodes(NodeList& nodes, Edges edges, NodeOrder order) const {
  NodeList roots;
  NodeList sources;
  NodeList others;
  // Most nodes go to one of the two, but which one is not known before.
  sources.reserve(nodes.size());
  others.reserve(nodes.size());
  for (AlgTevNode* node : nodes) {
    CountDegree(*node, edges);
    if (info_.classFlag1 && HasRole<&ITreeNodeRole::GetIsRoot>(*node)) {
      node->state = mark::kRoot;
      roots.push_back(node);
      continue;
    }
    if (info_.classFlag2 && HasRole<&ITreeNodeRole::GetIsEndNode>(*node) && HasDisplayedLink(*node)) {
      node->state = mark::kMainLineEnd;
    }
    (order == NodeOrder::ByName && node->inDegree == 0 ? sources : others).push_back(node);
  }

  SortNodesByAscName(roots);
  SortNodesByAscName(sources);
  if (order == NodeOrder::ByName) SortNodesByAscName(others);
  if (order == NodeOrder::ByDescendingDegree) SortNodesByDscDegree(others);
  if (order == NodeOrder::ByAscendingDegree) SortNodesByAscDegree(others);

  nodes.assign(roots);
  nodes.append(sources);
  nodes.append(others);
  return roots.size();
}

}  // namespace tevrin
