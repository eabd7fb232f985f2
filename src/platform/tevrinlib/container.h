// The contents of a container or cluster node, which move with it as one rigid block.
#pragma once

#include "tevrinlib/node.h"

namespace tevrin {

class AlgTevContainer {
 public:
  // The kind of a container of the diagram. A layout gives its own clusters other kinds.
  static constexpr int32_t kDiagramContainer = -10;

  explicit AlgTevContainer(const AlgTevNode& node) : anchor(node.position) {}

  void AddNode(AlgTevNode* member) { nodes.push_back(member); }
  // A link that lies wholly inside.
  void AddLink(AlgTevLink* link) { links.push_back(link); }

  int32_t kind = kDiagramContainer;
  // Where the container's node stood when the contents were at their present places.
  WKSPoint anchor;
  NodeList nodes;
  LinkList links;
};

}  // namespace tevrin
