// The contents of a container or cluster node, which move with it as one rigid block.
//
// A layout moves only the node. The contents stay where they were until AlgTevNode::ApplyModificationsToContents
// makes them follow. A member may be the node of a container in its turn.
#pragma once

#include <optional>
#include <vector>

#include "tevrinlib/node.h"

namespace tevrin {

namespace mark {

// What a layout has done before it forms blocks. A link that it has cut gets no proxy, and one along which it has
// gathered a cluster keeps that mark. A node has the second mark while its cluster grows.
constexpr int32_t kCut = 2;
constexpr int32_t kClustered = 11;

}  // namespace mark

class AlgTevContainer {
 public:
  // The kind of a container of the diagram. A layout gives its own clusters other kinds.
  static constexpr int32_t kDiagramContainer = -10;

  // The vertices first to last of a link that crosses the border.
  struct PartialLink {
    AlgTevLink* link;
    int first;
    int last;
  };

  explicit AlgTevContainer(AlgTevNode& node, int32_t containerKind = kDiagramContainer)
      : kind(containerKind), anchor(node.position), node_(node) {}

  // Makes the node a member: it gets the mark of one, and points back here.
  void AddNode(AlgTevNode* member);
  // A link that lies wholly inside. Each is added once.
  void AddLink(AlgTevLink* link) { links.push_back(link); }
  void AddPartialLink(AlgTevLink* link, int first, int last) { partialLinks.push_back({link, first, last}); }

  // Grows around another node, which becomes a member. A cluster of the same kind hands over its members instead and
  // ceases to be one. Neither may have been moved yet.
  void Absorb(AlgTevNode* other);

  // The box around the contents, where they are now.
  WKSEnvelope Box() const { return WKSEnvelope::Around(anchor, node_.width, node_.height); }
  // Where a segment that starts in that box leaves it, from 0 at its start to 1 at its end.
  std::optional<double> Intersection(WKSPoint start, WKSPoint end) const;

  const int32_t kind;
  // Where the container's node stood when the contents were at their present places.
  WKSPoint anchor;
  NodeList nodes;
  LinkList links;
  std::vector<PartialLink> partialLinks;

 private:
  AlgTevNode& node_;
};

inline bool HasContainerOfKind(const AlgTevNode* node, int32_t kind) {
  return node->container && node->container->kind == kind;
}

}  // namespace tevrin
