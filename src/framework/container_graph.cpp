// Containers of the diagram as rigid blocks of the layout graph.
#include <ranges>

#include "framework/algorithm.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

using Contents = FeatureSet<ITevrinInMemoryFeature>;

// What a container holds, at any depth.
void CollectContainerContents(CancelPoller& poller, ITevrinInMemoryFeature* container,
                              ITevrinRelationController* controller, Contents& contents) {
  const auto addContentsOf = [&](ITevrinInMemoryFeature* holder) {
    ComPtr<ITevrinFeatureCursor> cursor;
    if (!IsContainer(controller, holder) || Failed(controller->OpenContentsCursor(holder, cursor.Put()))) return;
    ForEachFeature<ITevrinInMemoryFeature>(cursor.Get(), [&](ITevrinInMemoryFeature* member) {
      if (poller.Poll()) contents.Add(member);
    });
  };
  addContentsOf(container);
  for (int i = 0; i < contents.size() && !poller.Cancelled(); ++i) addContentsOf(contents[i]);
}

bool LiesWithin(const AlgTevNode* node, const AlgTevNode* outer) {
  while (node && node != outer) node = node->containerNode;
  return node != nullptr;
}

// The node that carries this one: the outermost container around it, or the node itself.
AlgTevNode* BlockOf(AlgTevNode* node) {
  while (node->containerNode) node = node->containerNode;
  return node;
}

// The nodes among the contents, and the ends of the links among them.
NodeList NodesAmong(const Contents& contents, const LayoutGraph& graph) {
  NodeList nodes;
  for (ITevrinInMemoryFeature* member : contents) {
    if (Query<IAttachedNode>(member) || Query<IAttachedLink>(member)) continue;
    if (AlgTevNode* node = graph.NodeOf(member)) {
      nodes.push_back(node);
    } else if (const auto link = Query<ITevrinInMemoryFeatureLink>(member)) {
      const std::array ends = {graph.NodeOf(FromNodeOf(link.Get()).Get()), graph.NodeOf(ToNodeOf(link.Get()).Get())};
      if (ends[0] && ends[1]) nodes.append(ends);
    }
  }
  return nodes;
}

// Makes members of the nodes that no other container has taken. Answers the box of all that the container carries,
// which includes the members of the containers inside it.
WKSEnvelope TakeMembers(AlgTevNode* containerNode, const Contents& contents, const LayoutGraph& graph,
                        NodeList& members) {
  const NodeList nodes = NodesAmong(contents, graph);
  for (AlgTevNode* node : nodes) {
    // Containers that hold one another would leave no block to carry them.
    if (node->state >= mark::kInsideContainer || LiesWithin(containerNode, node)) continue;
    node->state = mark::kInsideContainer;
    node->containerNode = containerNode;
    members.push_back(node);
  }

  const bool holdsOneNode = contents.size() == 1 && nodes.size() == 1;
  WKSEnvelope box;
  for (const AlgTevNode* node : nodes) {
    if (!LiesWithin(node->containerNode, containerNode)) continue;
    box.Unite(holdsOneNode ? node->Box() : WKSEnvelope::Around(node->position, 0, 0));
  }
  return box;
}

void AddProxy(LayoutGraph& graph, AlgTevLink& link, AlgTevNode* start, AlgTevNode* end) {
  link.state = mark::kCrossesContainer;
  AlgTevLink* proxy = graph.NewLink();
  proxy->replacedLink = &link;
  proxy->vertices = std::exchange(link.vertices, {});
  proxy->fromPoint = link.fromPoint;
  proxy->toPoint = link.toPoint;
  proxy->weight = link.weight;
  proxy->Attach(start, end);
  graph.links.push_back(proxy);
}

void SortOutLinks(LayoutGraph& graph, AlgTevNode& member, LinkEnds side) {
  for (AlgTevLink* link : member.LinksOn(side)) {
    if (link->state >= mark::kInsideContainer || link->state == mark::kCut) continue;
    AlgTevNode* start = BlockOf(link->from);
    AlgTevNode* end = BlockOf(link->to);
    if (start != end) {
      AddProxy(graph, *link, start, end);
    } else if (link->state != mark::kClustered) {
      link->state = mark::kInsideContainer;
      start->container->AddLink(link);
    } else if (side == LinkEnds::Outgoing) {  // it keeps its mark, and so is met from both ends
      start->container->AddLink(link);
    }
  }
}

}  // namespace

void TevrinAlgorithm::BuildContainerGraph(ITevrinRelationController* controller, const OtherFeatures& containers,
                                          LayoutGraph& graph, ContainerGraph& result) {
  if (containers.empty()) return;
  // The drawings get their nodes first, so that a container finds those inside it whichever of them comes first.
  for (ITevrinInMemoryFeature* feature : WhileRunning(containers)) {
    AlgTevNode* node = Query<ITevrinInMemoryFeatureNode>(feature) ? nullptr : NewNodeFor(feature, graph);
    if (!node) continue;
    WKSEnvelope ownBox;
    GetNodeBoundingBox(layer.Get(), spatialReference.Get(), feature, ownBox);
    node->SetEnvelope(ownBox);
    result.containerNodes.push_back(node);
  }

  for (ITevrinInMemoryFeature* feature : WhileRunning(containers)) {
    AlgTevNode* node = graph.NodeOf(feature);
    if (!node) continue;
    Contents contents;
    CollectContainerContents(*this, feature, controller, contents);
    // A container without a usable member keeps its own place and size.
    if (const WKSEnvelope box = TakeMembers(node, contents, graph, result.members); !box.IsEmpty()) {
      node->SetEnvelope(box);
      if (!EqualPoints(node->position, box.Centre(), tolerance)) node->position = box.Centre();
    }
    node->container = std::make_unique<AlgTevContainer>(*node);
  }
  if (Cancelled()) return;
  BuildContainerProxyLinks(graph, result.members);
  MoveOutExcludedLinks(graph.links, result.setAsideLinks);
}

void BuildContainerProxyLinks(LayoutGraph& graph, const NodeList& members) {
  for (AlgTevNode* member : members) {
    if (!member->containerNode || !member->containerNode->container) continue;
    member->containerNode->container->AddNode(member);
    SortOutLinks(graph, *member, LinkEnds::Incoming);
    SortOutLinks(graph, *member, LinkEnds::Outgoing);
  }
}

void MoveOutExcludedLinks(LinkList& links, LinkList& setAside) {
  const auto isExcluded = [](const AlgTevLink* link) {
    return link->state == mark::kInsideContainer || link->state == mark::kCrossesContainer;
  };
  for (AlgTevLink* link : links | std::views::reverse) {
    if (isExcluded(link)) setAside.push_back(link);
  }
  links.erase_if(isExcluded);
}

}  // namespace tevrin
