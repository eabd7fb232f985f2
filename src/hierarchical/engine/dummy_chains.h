// While the layers are ordered and placed, a link that crosses layers gives way to a chain with a dummy node in each.
#pragma once

#include <deque>

#include "tevrinlib/link.h"

namespace tevrin::layered {

// A dummy has this `degree`. Its inDegree and outDegree stay 0, so it is nobody's sibling.
constexpr int32_t kDummyDegree = -1;

inline bool IsDummy(const AlgTevNode* node) { return node->degree == kDummyDegree; }

// Owns the dummy nodes and their links.
class DummyChains {
 public:
  // Appends the dummies to the list.
  void InsertDummyNodes(NodeList& nodes);
  // Takes them out again, and puts each long link back with a vertex (place, layer) for each of its dummies.
  void ReplaceDummyChains(NodeList& nodes);

 private:
  // Answers the first link of the chain, which the caller lists.
  AlgTevLink* MakeChain(AlgTevLink* longLink);
  AlgTevLink* MakeLink(AlgTevLink* longLink, AlgTevNode* from, AlgTevNode* to);

  std::deque<AlgTevNode> dummies_;
  std::deque<AlgTevLink> links_;
};

}  // namespace tevrin::layered
