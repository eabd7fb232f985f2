// Layering: every node of an acyclic graph gets a layer below those of the nodes that lead to it.
#include <cmath>
#include <queue>

#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

// A node's layer is the length of the longest path that reaches it. Each node is taken once, after all that lead to it.
int DeepenLayers(const NodeList& nodes) {
  std::vector<AlgTevNode*> queue;
  std::ranges::copy_if(nodes, std::back_inserter(queue), [](const AlgTevNode* node) { return node->inDegree == 0; });
  int deepest = 0;
  for (size_t i = 0; i < queue.size(); ++i) {
    AlgTevNode* node = queue[i];
    node->SetDegrees();
    deepest = std::max(deepest, LayerOf(node));
    for (const AlgTevLink* link : node->outLinks) {
      link->to->layer = std::max(link->to->layer, node->layer + 1);
      if (--link->to->inDegree == 0) queue.push_back(link->to);
    }
  }
  return deepest + 1;
}

// Tells every node that lies two or more links below a fork so, once. `order` holds the last fork that reached a node.
void MarkDescendantPaths(const NodeList& nodes) {
  for (AlgTevNode* node : nodes) node->order = -1;
  std::vector<const AlgTevNode*> pending;
  for (int fork = 0; fork < nodes.size(); ++fork) {
    if (nodes[fork]->outLinks.size() < 2) continue;
    for (const AlgTevLink* link : nodes[fork]->outLinks) pending.push_back(link->to);
    while (!pending.empty()) {
      const AlgTevNode* node = pending.back();
      pending.pop_back();
      for (const AlgTevLink* link : node->outLinks) {
        if (std::exchange(link->to->order, fork) == fork) continue;
        link->to->MarkShortPaths(nodes[fork]);
        pending.push_back(link->to);
      }
    }
  }
}

// Fills the layers from the bottom. Of the nodes whose successors all have a layer the earliest in the list comes next,
// except that the first node, the root of a tree, waits for all others.
int FillBoundedLayers(const NodeList& nodes, int widthFactor) {
  const double width = std::ceil(std::sqrt(std::max(1.0, static_cast<double>(widthFactor) * nodes.size())));
  std::priority_queue<int, std::vector<int>, std::greater<>> readyTurns;
  for (int turn = 1; turn <= nodes.size(); ++turn) {
    AlgTevNode* node = nodes[turn % nodes.size()];
    node->order = turn;
    if (node->outDegree == 0) readyTurns.push(turn);
  }

  int height = 1;
  int filled = 0;
  while (!readyTurns.empty()) {
    AlgTevNode* node = nodes[readyTurns.top() % nodes.size()];
    readyTurns.pop();
    const auto endsInThisLayer = [&](const AlgTevLink* link) { return LayerOf(link->to) == height; };
    if (filled >= width || std::ranges::any_of(node->outLinks, endsInThisLayer)) {
      ++height;
      filled = 0;
    }
    ++filled;
    node->layer = height;
    for (const AlgTevLink* link : node->inLinks) {
      if (--link->from->outDegree == 0) readyTurns.push(link->from->order);
    }
  }

  for (AlgTevNode* node : nodes) {
    node->layer = height - node->layer;
    node->order = 0;
    node->SetDegrees();
  }
  return height;
}

}  // namespace

int AssignLayers(const NodeList& nodes, const LayeredSettings& settings) {
  // The longest paths are the same whether they are sought breadth first or depth first.
  if (settings.layeringMethod != LayeringMethod::WidthBounded) return DeepenLayers(nodes);
  MarkDescendantPaths(nodes);
  return FillBoundedLayers(nodes, settings.widthFactor);
}

}  // namespace tevrin::layered
