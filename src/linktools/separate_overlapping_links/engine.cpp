#include "linktools/separate_overlapping_links/engine.h"

#include <ranges>

#include "tevrinlib/tolerance.h"

namespace tevrin::separation {
namespace {

// The link has been a reference, or has joined one.
constexpr int32_t kGrouped = 3;

Path PathOf(const AlgTevLink& link) {
  Path path = {link.fromPoint};
  path.insert(path.end(), link.vertices.begin(), link.vertices.end());
  path.push_back(link.toPoint);
  return path;
}

// The links between the reference's nodes, by name: first those that run its way, then the others.
LinkList LinksBeside(const AlgTevLink& reference) {
  const auto linkCount = [](const AlgTevNode* node) { return node->outLinks.size() + node->inLinks.size(); };
  // Asking a hub for each of its links would take quadratic time.
  const AlgTevNode* quieter = linkCount(reference.from) <= linkCount(reference.to) ? reference.from : reference.to;
  LinkList links;
  quieter->GetLinksBetweenNodes(reference.OtherEnd(quieter), links);
  std::ranges::stable_partition(links, [&](const AlgTevLink* link) { return link->from == reference.from; });
  return links;
}

bool Overlaps(const AlgTevLink& link, const AlgTevLink& reference, double step, double tolerance) {
  const auto isEndOfLink = [&](WKSPoint point) {
    return EqualPoints(point, link.fromPoint, tolerance) || EqualPoints(point, link.toPoint, tolerance);
  };
  if (!isEndOfLink(reference.fromPoint) || !isEndOfLink(reference.toPoint)) return false;
  const auto withinStep = [&](WKSPoint a, WKSPoint b) { return EqualPoints(a, b, step); };
  return link.from == reference.from
             ? std::ranges::equal(reference.vertices, link.vertices, withinStep)
             : std::ranges::equal(reference.vertices, link.vertices | std::views::reverse, withinStep);
}

}  // namespace

HRESULT Engine::SeparateAllLinks(const LinkFeatures& features, double step) {
  for (ITevrinInMemoryFeatureLink* feature : algorithm_.WhileRunning(features)) {
    AlgTevLink* link = ReadLink(feature);
    if (!link) continue;
    link->from->AddLinkByName(link, LinkEnds::Outgoing);
    link->to->AddLinkByName(link, LinkEnds::Incoming);
  }
  for (AlgTevLink* reference : algorithm_.WhileRunning(graph_.links)) {
    if (reference->state == kGrouped) continue;
    RETURN_IF_FAILED(OffsetGroup(GroupAround(reference, step), PathOf(*reference)));
  }
  return WriteBack();
}

HRESULT Engine::SeparateFromOriginLink(ITevrinInMemoryFeatureLink* reference) {
  RETURN_IF_FAILED(algorithm_.RegisterFeatureSpatialReference(reference));
  ComPtr<ITevrinInMemoryFeatureNode> from;
  ComPtr<ITevrinInMemoryFeatureNode> to;
  RETURN_IF_FAILED(reference->GetFromNode(from.Put()));
  RETURN_IF_FAILED(reference->GetToNode(to.Put()));
  const AlgTevLink* origin = IsSameObject(from, to) ? nullptr : ReadLink(reference);
  if (!origin) return E_FAIL;

  RETURN_IF_FAILED(ReadLinksTo(to.Get(), from.Get(), LinkSide::Outgoing));
  RETURN_IF_FAILED(ReadLinksTo(to.Get(), from.Get(), LinkSide::Incoming));
  if (graph_.links.size() < 2 || algorithm_.Cancelled()) return S_OK;
  Path path;
  RETURN_IF_FAILED(origin->LoadVerticesInArray(algorithm_.spatialReference.Get(), path, EndPoints::With));
  RETURN_IF_FAILED(OffsetGroup(graph_.links, std::move(path)));
  return WriteBack();
}

// Null for a node that is missing or cannot be located.
AlgTevNode* Engine::NodeFor(ITevrinInMemoryFeatureNode* feature) {
  if (AlgTevNode* known = graph_.NodeOf(feature)) return known;
  return Succeeded(algorithm_.RegisterFeatureSpatialReference(feature)) ? algorithm_.NewNodeFor(feature, graph_)
                                                                        : nullptr;
}

// Lists a link with its ends, its ports and its vertices. One that cannot be read is left out, and the answer is null.
AlgTevLink* Engine::ReadLink(ITevrinInMemoryFeatureLink* feature) {
  ISpatialReference* reference = algorithm_.spatialReference.Get();
  if (Failed(algorithm_.RegisterFeatureSpatialReference(feature))) return nullptr;
  AlgTevLink* link = graph_.NewLink(feature);
  link->from = NodeFor(FromNodeOf(feature).Get());
  link->to = NodeFor(ToNodeOf(feature).Get());
  if (!link->from || !link->to || Failed(link->GetVertices(reference, EndPoints::Without))) return nullptr;
  if (Failed(link->GetPortCoordinates(algorithm_.layer.Get(), reference))) {
    link->fromPoint = link->from->position;
    link->toPoint = link->to->position;
  }
  graph_.links.push_back(link);
  return link;
}

// Lists, behind the origin link, the others on one side of the node that join it to the other node.
HRESULT Engine::ReadLinksTo(ITevrinInMemoryFeatureNode* other, ITevrinInMemoryFeatureNode* node, LinkSide side) {
  return ForEachDisplayedLink(node, side, [&](ITevrinInMemoryFeatureLink* link) {
    if (!algorithm_.Poll() || IsSameObject(link, graph_.links.front()->feature)) return;
    if (IsSameObject(side == LinkSide::Outgoing ? ToNodeOf(link) : FromNodeOf(link), other)) ReadLink(link);
  });
}

LinkList Engine::GroupAround(AlgTevLink* reference, double step) const {
  reference->state = kGrouped;
  LinkList group = {reference};
  for (AlgTevLink* link : LinksBeside(*reference)) {
    if (link->state == kGrouped || !Overlaps(*link, *reference, step, algorithm_.tolerance)) continue;
    link->state = kGrouped;
    group.push_back(link);
  }
  return group;
}

HRESULT Engine::OffsetGroup(const LinkList& group, Path path) const {
  if (group.size() < 2) return S_OK;
  const double stub = ComputeEndStub(path, gap_);
  RETURN_IF_FAILED(algorithm_.ReportScaleWarning(stub > 0 && stub < gap_ ? stub : gap_, scale_));
  if (path[0].Distance(path[1]) < algorithm_.tolerance) return S_OK;

  for (int index = 0; index < group.size(); ++index) {
    AlgTevLink* link = group[index];
    // A strand runs the reference's way. A link is turned only here, as it gives up its own vertices.
    if (link->from != group.front()->from) link->Reverse();
    if (index == 0 && group.size() % 2 == 1) {
      link->vertices.assign(path.begin() + 1, path.end() - 1);
    } else {
      const std::vector<WKSPoint> strand =
          StrandAlong(path, OffsetInGroup(index, group.size(), gap_), stub, algorithm_.tolerance);
      link->vertices.assign(strand.begin(), strand.end());
    }
    if (!std::ranges::all_of(link->vertices, &WKSPoint::IsFinite)) return E_FAIL;
  }
  return S_OK;
}

HRESULT Engine::WriteBack() {
  return algorithm_.Cancelled() ? S_OK : algorithm_.ApplyGeometries({}, graph_.links, VertexCleanUp::Off);
}

}  // namespace tevrin::separation
