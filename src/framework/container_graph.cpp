// Containers of the diagram as rigid blocks of the layout graph.
#include <ranges>

#include "framework/algorithm.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

// Links that a layout has already dealt with: one that it cut, and one that it walked inside a cluster.
constexpr int32_t kCutLink = 2;
constexpr int32_t kClusterLink = 11;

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

// Makes the nodes among the contents members, and answers the box that they span.
WKSEnvelope TakeMembers(AlgTevNode* containerNode, const Contents& contents, const LayoutGraph& graph,
                        NodeList& members) {
  WKSEnvelope box;
  const auto take = [&](AlgTevNode* node) {
    // Containers that hold one another would leave no block to carry them.
    if (LiesWithin(containerNode, node)) return false;
    node->state = mark::kInsideContainer;
    node->containerNode = containerNode;
    members.push_back(node);
    box.Include(node->position);
    return true;
  };
  for (ITevrinInMemoryFeature* member : contents) {
    if (Query<IAttachedNode>(member) || Query<IAttachedLink>(member)) continue;
    if (AlgTevNode* node = graph.NodeOf(member)) {
      if (node->state < mark::kInsideContainer && take(node) && contents.size() == 1) box = node->Box();
    } else if (const auto link = Query<ITevrinInMemoryFeatureLink>(member)) {
      const std::array ends = {graph.NodeOf(FromNodeOf(link.Get()).Get()), graph.NodeOf(ToNodeOf(link.Get()).Get())};
      if (!ends[0] || !ends[1]) continue;
      for (AlgTevNode* end : ends) {
        if (end->state == mark::kNone) take(end);
      }
    }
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
  AlgTevNode* containerNode = member.containerNode;
  const LinkList& links = member.LinksOn(side);
  for (AlgTevLink* link : links) {
    AlgTevNode* other = side == LinkEnds::Incoming ? link->from : link->to;
    if (link->state >= mark::kInsideContainer || link->state == kCutLink || !other) continue;
    if (other->containerNode == containerNode) {
      if (link->state != kClusterLink) link->state = mark::kInsideContainer;
      containerNode->container->AddLink(link);
      continue;
    }
    AlgTevNode* outside = other->containerNode ? other->containerNode : other;
    if (side == LinkEnds::Incoming) {
      AddProxy(graph, *link, outside, containerNode);
    } else {
      AddProxy(graph, *link, containerNode, outside);
    }
  }
}

}  // namespace

void TevrinAlgorithm::BuildContainerGraph(ITevrinRelationController* controller, const OtherFeatures& containers,
                                          LayoutGraph& graph, ContainerGraph& result) {
  if (containers.empty()) return;
  for (ITevrinInMemoryFeature* feature : WhileRunning(containers)) {
    const bool isNodeFeature = static_cast<bool>(Query<ITevrinInMemoryFeatureNode>(feature));
    AlgTevNode* node = isNodeFeature ? graph.NodeOf(feature) : NewNodeFor(feature, graph);
    if (!node) continue;
    if (!isNodeFeature) {
      WKSEnvelope ownBox;
      GetNodeBoundingBox(layer.Get(), spatialReference.Get(), feature, ownBox);
      node->SetEnvelope(ownBox);
      result.containerNodes.push_back(node);
    }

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
