#include "geographic/force_directed/springs.h"

namespace tevrin {
namespace {

constexpr int32_t kTaken = 3;

bool IsFree(const AlgTevElement* element) { return element->state <= mark::kNone; }

// The spring of a chain grows with the number of nodes that it must leave room for.
double ChainLength(size_t memberCount, double idealLength) {
  const auto count = static_cast<double>(memberCount);
  return (0.0155 * count * count + 0.0861 * count + 0.5883) * idealLength;
}

ForceSpring FollowChain(AlgTevNode* start, AlgTevLink* link, double idealLength) {
  std::vector<AlgTevNode*> members;
  link->state = kTaken;
  AlgTevNode* node = link->OtherEnd(start);
  while (node->degree == 2) {
    link = node->links[node->links[0] == link ? 1 : 0];
    link->state = node->state = kTaken;
    members.push_back(node);
    node = link->OtherEnd(node);
  }
  return {start, node, ChainLength(members.size(), idealLength), std::move(members)};
}

// Takes a node into the simulation, with a spring for each of its links that has none yet.
template <class MakeSpring>
void TakeNode(AlgTevNode* node, SpringModel& model, MakeSpring makeSpring) {
  for (AlgTevLink* link : node->links) {
    if (!IsFree(link)) continue;
    link->state = kTaken;
    model.springs.push_back(makeSpring(link));
  }
  node->state = kTaken;
  model.movingNodes.push_back(node);
}

// A chain that comes back to its start could not be spread between its ends, so it gets a spring for each link.
void SplitClosedChains(CancelPoller& poller, SpringModel& model, double linkLength) {
  const size_t chainCount = model.springs.size();
  for (size_t i = 0; i < chainCount && poller.Poll(); ++i) {
    AlgTevNode* start = model.springs[i].from;
    if (model.springs[i].to != start) continue;
    std::vector<AlgTevNode*> loop = std::move(model.springs[i].members);
    model.movingNodes.append(loop);
    loop.push_back(start);
    model.springs[i] = {start, loop.front(), linkLength};
    for (size_t j = 1; j < loop.size(); ++j) model.springs.push_back({loop[j - 1], loop[j], linkLength});
  }
}

}  // namespace

SpringModel BuildLinkSprings(CancelPoller& poller, const LayoutGraph& graph, double idealLength) {
  SpringModel model = {graph.nodes, {}};
  for (const AlgTevLink* link : poller.WhileRunning(graph.links)) {
    if (link->IsWrittenBack()) model.springs.push_back({link->from, link->to, idealLength});
  }
  return model;
}

SpringModel BuildFilterChains(CancelPoller& poller, const LayoutGraph& graph, double idealLength) {
  const double linkLength = ChainLength(0, idealLength);
  SpringModel model;
  for (AlgTevNode* node : poller.WhileRunning(graph.nodes)) {
    if (!IsFree(node) || node->degree == 2) continue;
    TakeNode(node, model, [&](AlgTevLink* link) { return FollowChain(node, link, idealLength); });
  }
  // What is still free lies on a ring without a branch.
  for (AlgTevNode* node : poller.WhileRunning(graph.nodes)) {
    if (!IsFree(node)) continue;
    TakeNode(node, model, [&](const AlgTevLink* link) { return ForceSpring{node, link->OtherEnd(node), linkLength}; });
  }
  SplitClosedChains(poller, model, linkLength);
  return model;
}

}  // namespace tevrin
