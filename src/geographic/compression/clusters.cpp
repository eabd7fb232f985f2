/*
 * Gathers nodes into clusters by a flood fill over free links and puts the clusters ahead of the
 * other nodes. FormClusters seeds a search at each node still free, and the marks set on the way
 * keep later seeds out of what is taken. All searches append to one member list, from which the
 * proxies are built at the end.
 */
#include "geographic/compression/clusters.h"

namespace tevrin::compression {
namespace {

// Appends the members to the list and answers their cluster; null when the seed stays alone.
AlgTevNode* GrowCluster(LayoutGraph& graph, AlgTevNode* seed, NodeList& members, double threshold, int32_t kind) {
  const int first = members.size();
  WKSEnvelope box;
  const auto gather = [&](AlgTevNode* node) {
    node->state = mark::kClustered;
    members.push_back(node);
    box.Unite(node->Box());
  };
  gather(seed);
  // The list is also the queue: gather appends to it while the loop runs.
  for (int i = first; i < members.size(); ++i) {
    ForEachLink(members[i], [&](AlgTevLink* link, AlgTevNode* other) {
      // A weight equal to the threshold still joins. Links of 1, 1 and 2 among three nodes are all
      // marked at threshold 2, the last one visited although both its ends are already in.
      if (!IsFree(link) || link->weight > threshold || other->state == kFrozen) return;
      link->state = mark::kClustered;
      if (IsFree(other)) gather(other);
    });
  }

  if (members.size() == first + 1) {
    members.pop_back();
    seed->state = mark::kNone;
    return nullptr;
  }
  AlgTevNode* cluster = NewCluster(graph, box, kind);
  for (int i = first; i < members.size(); ++i) {
    members[i]->state = mark::kInsideContainer;
    members[i]->containerNode = cluster;
  }
  return cluster;
}

}  // namespace

void MeasureLink(AlgTevLink& link) {
  const WKSPoint span = link.to->position - link.from->position;
  link.weight = span.Norm();
  link.fromPoint = span.Unit();
  link.toPoint = -link.fromPoint;
}

void UnlistMembers(NodeList& nodes) {
  const auto members = std::ranges::remove(nodes, mark::kInsideContainer, &AlgTevNode::state);
  nodes.resize(nodes.size() - static_cast<int>(members.size()));
  for (AlgTevNode* node : nodes) {
    node->SetDegrees();
    node->degree = node->outDegree + node->inDegree;
  }
}

AlgTevNode* NewCluster(LayoutGraph& graph, const WKSEnvelope& box, int32_t kind) {
  AlgTevNode* cluster = graph.NewNode();
  cluster->SetEnvelope(box);
  cluster->position = box.Centre();
  cluster->container = std::make_unique<AlgTevContainer>(*cluster, kind);
  return cluster;
}

void FormClusters(CancelPoller& poller, LayoutGraph& graph, LinkList& setAsideLinks, double threshold, int32_t kind) {
  NodeList clusters;
  NodeList members;
  for (AlgTevNode* seed : poller.WhileRunning(graph.nodes)) {
    if (!IsFree(seed)) continue;
    if (AlgTevNode* cluster = GrowCluster(graph, seed, members, threshold, kind)) clusters.push_back(cluster);
  }
  BuildContainerProxyLinks(graph, members);
  MoveOutExcludedLinks(graph.links, setAsideLinks);

  // The cluster formed last comes first: C1, C2 and the nodes a, b give C2, C1, a, b. Members are
  // still among these nodes, so UnlistMembers has to follow.
  std::ranges::reverse(clusters);
  clusters.append(graph.nodes);
  graph.nodes = std::move(clusters);
  UnlistMembers(graph.nodes);
}

}  // namespace tevrin::compression
