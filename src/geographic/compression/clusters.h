// The rigid blocks that the compression makes of its own accord, and the conventions of its graph.
//
// The graph is directed. A link's weight is the present distance between the nodes that its feature joins, and its
// fromPoint and toPoint are the unit vectors from each of these towards the other. A proxy has the same three.
#pragma once

#include "framework/algorithm.h"

namespace tevrin::compression {

// The kinds of cluster: nodes joined by short links, nodes whose discs overlap, and a whole connected part.
constexpr int32_t kGroup = -9;
constexpr int32_t kOverlap = -8;
constexpr int32_t kComponent = -7;

// The mark of a node that takes no part: a container that is not heeded, or a cluster that another has absorbed.
constexpr int32_t kFrozen = mark::kNotWrittenBack;

inline bool IsFree(const AlgTevElement* element) { return element->state == mark::kNone; }

// The links of a node, the outgoing ones first.
template <class Visit>
void ForEachLink(const AlgTevNode* node, Visit visit) {
  for (AlgTevLink* link : node->outLinks) visit(link, link->to);
  for (AlgTevLink* link : node->inLinks) visit(link, link->from);
}

void MeasureLink(AlgTevLink& link);

// Takes the members of blocks off the list, and counts the degrees of the nodes that remain.
void UnlistMembers(NodeList& nodes);

// An unlisted node that covers the box, with an empty container.
AlgTevNode* NewCluster(LayoutGraph& graph, const WKSEnvelope& box, int32_t kind);

// Replaces the nodes that are joined by free links no longer than the threshold with clusters, which head the list.
void FormClusters(CancelPoller& poller, LayoutGraph& graph, LinkList& setAsideLinks, double threshold, int32_t kind);

}  // namespace tevrin::compression
