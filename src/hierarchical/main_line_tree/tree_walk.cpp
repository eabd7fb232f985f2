/*
 * Turns a connected part into a tree in passes over one node list. A breadth-first walk sets the
 * depths and collects the links that lead from a deeper node to a shallower one; these are then
 * turned round, and the last pass cuts surplus in-links. That pass looks at outgoing links alone,
 * so the turning has to come before it.
 */
#include "hierarchical/main_line_tree/tree_walk.h"

namespace tevrin::main_line {
namespace {

AlgTevNode* HangLeafBelow(AlgTevNode* node, LayoutGraph& graph) {
  AlgTevNode* leaf = graph.NewNode();
  leaf->position = node->position;
  graph.nodes.push_back(leaf);
  graph.links.push_back(graph.NewLink());
  graph.links.back()->Attach(node, leaf);
  return leaf;
}

void TurnRound(const LinkList& links, const NodeList& tree) {
  for (AlgTevLink* link : links) {
    link->Reverse();
    link->Attach(link->from, link->to);
  }
  for (AlgTevNode* node : tree) node->DropTurnedLinks();
}

// Each node keeps the first link that reaches it in the order of the list.
void CutCrossLinks(const NodeList& tree) {
  // Clears the walk's marks, so that a mark now means that a kept link has arrived. The root keeps
  // its own, which cuts any link into it. If A and B both link to C and A is listed first, A's
  // link stays and B's is cut.
  for (int i = 1; i < tree.size(); ++i) tree[i]->state = mark::kNone;
  for (const AlgTevNode* node : tree) {
    for (AlgTevLink* link : node->outLinks) {
      if (IsReached(link->to)) link->state = kCut;
      link->to->state = mark::kReached;
    }
  }
}

// The list grows only when there is a graph to grow in.
AlgTevNode* Walk(NodeList& tree, LayoutGraph* graph, CancelPoller& poller) {
  const bool startsAtRoot = std::exchange(tree.front()->state, mark::kReached) == mark::kRoot;
  DepthOf(tree.front()) = 0;
  AlgTevNode* mainEnd = nullptr;
  const auto reach = [&](AlgTevNode* node, int depth) {
    if (!mainEnd && node->state == mark::kMainLineEnd) {
      // A degree above 1 means links besides the one just followed. The new leaf is met when the
      // walk comes to this node: below an end at depth 3 it gets depth 4.
      mainEnd = graph && node->degree > 1 ? HangLeafBelow(node, *graph) : node;
    }
    node->state = mark::kReached;
    DepthOf(node) = depth;
    if (graph) tree.push_back(node);
  };

  LinkList backward;
  for (AlgTevNode* node : poller.WhileRunning(tree)) {
    for (const LinkEnds side : {LinkEnds::Outgoing, LinkEnds::Incoming}) {
      for (AlgTevLink* link : node->LinksOn(side)) {
        if (IsReached(link)) continue;
        link->state = mark::kReached;
        if (AlgTevNode* other = link->OtherEnd(node); !IsReached(other)) reach(other, DepthOf(node) + 1);
        if (DepthOf(link->from) > DepthOf(link->to)) backward.push_back(link);
      }
    }
  }
  // Waits until the walk is over, because turning changes the link lists that the walk runs
  // through.
  TurnRound(backward, tree);
  CutCrossLinks(tree);
  return startsAtRoot ? mainEnd : nullptr;
}

}  // namespace

AlgTevNode* WalkTree(NodeList& tree, LayoutGraph& graph, CancelPoller& poller) { return Walk(tree, &graph, poller); }

AlgTevNode* WalkSubtree(NodeList& tree, CancelPoller& poller) { return Walk(tree, nullptr, poller); }

}  // namespace tevrin::main_line
