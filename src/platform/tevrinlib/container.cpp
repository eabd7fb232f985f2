#include "tevrinlib/container.h"

#include <unordered_set>

#include "tevrinlib/link.h"

namespace tevrin {
namespace {

// Gives the vertices that a proxy holds back to the link that it stands for, and answers them.
VertexList& ReturnVertices(AlgTevLink* link) {
  AlgTevLink* real = link->RealLink();
  if (real != link && !link->vertices.empty()) real->vertices = std::exchange(link->vertices, {});
  return real->vertices;
}

// The node and the container nodes below it, each after the one that holds it.
NodeList BlocksFrom(AlgTevNode* top) {
  NodeList blocks = {top};
  for (int i = 0; i < blocks.size(); ++i) {
    for (AlgTevNode* member : blocks[i]->container->nodes) {
      if (member->container) blocks.push_back(member);
    }
  }
  return blocks;
}

}  // namespace

void AlgTevContainer::AddNode(AlgTevNode* member) {
  nodes.push_back(member);
  member->state = mark::kInsideContainer;
  member->containerNode = &node_;
}

void AlgTevContainer::Absorb(AlgTevNode* other) {
  WKSEnvelope box = node_.Box();
  box.Unite(other->Box());
  node_.SetEnvelope(box);
  anchor = node_.position = box.Centre();

  if (!HasContainerOfKind(other, kind)) return AddNode(other);
  for (AlgTevNode* member : other->container->nodes) AddNode(member);
  links.append(other->container->links);
  partialLinks.insert(partialLinks.end(), other->container->partialLinks.begin(), other->container->partialLinks.end());
  other->container.reset();
}

std::optional<double> AlgTevContainer::Intersection(WKSPoint start, WKSPoint end) const {
  const WKSEnvelope box = Box();
  if (box.Contains(end) || start == end) return std::nullopt;
  const auto leavesAt = [](double from, double to, double low, double high) {
    return to == from ? 1.0 : ((to > from ? high : low) - from) / (to - from);
  };
  // A start on the border may lie a rounding error outside.
  return std::clamp(
      std::min(leavesAt(start.x, end.x, box.xMin, box.xMax), leavesAt(start.y, end.y, box.yMin, box.yMax)), 0.0, 1.0);
}

void AlgTevNode::ApplyModificationsToContents(NodeList& listed) {
  if (!container) return;
  const NodeList blocks = BlocksFrom(this);

  // A link whose runs go with the containers at its ends must not also go with the cluster around both.
  std::unordered_set<const AlgTevLink*> carriedInParts;
  for (const AlgTevNode* block : blocks) {
    for (const auto& part : block->container->partialLinks) carriedInParts.insert(part.link);
  }

  for (const AlgTevNode* block : blocks) {
    AlgTevContainer& contents = *block->container;
    const WKSPoint shift = block->position - std::exchange(contents.anchor, block->position);
    for (AlgTevNode* member : contents.nodes) member->MoveNode(shift, Move::By);
    listed.append(contents.nodes);
    for (AlgTevLink* link : contents.links) {
      if (carriedInParts.contains(link)) continue;
      for (WKSPoint& vertex : ReturnVertices(link)) vertex += shift;
    }
    for (const auto& [link, first, last] : contents.partialLinks) {
      VertexList& vertices = ReturnVertices(link);
      for (int i = first; i <= last; ++i) vertices[i] += shift;
    }
  }
}

}  // namespace tevrin
