/*
 * Runs the layered layout as a chain of steps, hands rooted trees to the tidy placement, and
 * manages an optional graph of copies. The layered steps share `nodesByLayer`, while `nodes` keeps
 * the graph as given. With copies the calls go in order: nodes, links between them, a run, the
 * write-back, the deletion.
 */
#include "hierarchical/engine/tree_layout_engine.h"

#include "hierarchical/engine/dummy_chains.h"
#include "hierarchical/engine/layered_steps.h"

namespace tevrin {
namespace {

using namespace layered;

// A link copy that has handed over its vertices.
constexpr int32_t kWrittenToOriginal = 6666;

// The methods that start from one end of the drawing start from the top when the graph joins at least as much as it
// forks.
Sweep LeadingSweepOf(const NodeList& nodes) {
  int64_t inBranching = 0;
  int64_t outBranching = 0;
  for (const AlgTevNode* node : nodes) {
    // A degree of 1 adds nothing: a node with three in-links and one out-link adds 3 to the joins
    // and 0 to the forks. A plain chain ties at 0 and goes downward.
    if (node->inDegree > 1) inBranching += node->inDegree;
    if (node->outDegree > 1) outBranching += node->outDegree;
  }
  return inBranching >= outBranching ? Sweep::Downward : Sweep::Upward;
}

void OrderLayers(const Layers& layers, const LayeredSettings& settings, Sweep leading) {
  switch (settings.orderingMethod) {
    case OrderingMethod::MedianSweeps:
      InitialOrder(layers);
      ReduceCrossingsBySweeps(layers, settings.maxSweepPasses);
      break;
    case OrderingMethod::Sifting:
      ReduceCrossingsBySifting(layers, settings.maxSweepPasses);
      break;
    default:
      InitialOrder(layers);
      ReduceCrossingsTwoPhase(layers, leading, settings);
      // A swap needs a parent above the pair and a child below one of them, hence three layers.
      if (layers.Count() >= 3) SwapAlongSubtrees(layers);
  }
}

void AssignPlaces(const Layers& layers, CoordinateMethod method, Sweep leading) {
  if (layers.Count() < 2) return;
  if (method == CoordinateMethod::Priority) {
    AssignPlacesByPriority(layers);
    if (layers.Count() >= 3) SwapSingleParentNeighbours(layers);
  } else {
    AssignPlacesSimple(layers, leading);
  }
}

}  // namespace

void TreeLayoutEngine::RunLayered() {
  if (nodes.size() < 2) return;
  RemoveCycles(nodes, settings.cycleMethod);
  const int layerCount = AssignLayers(nodes, settings);

  DummyChains chains;
  // The dummies join this list only, so the loops over `nodes` never meet them.
  nodesByLayer.assign(nodes);
  chains.InsertDummyNodes(nodesByLayer);
  const Layers layers(nodesByLayer, layerCount);
  const Sweep leading = LeadingSweepOf(nodes);
  OrderLayers(layers, settings, leading);
  AssignPlaces(layers, settings.coordinateMethod, leading);
  chains.ReplaceDummyChains(nodesByLayer);

  for (AlgTevNode* node : nodes) {
    node->state = mark::kReached;
    // On a link copy this also replaces the written mark, so the vertices of a new run are handed
    // over again.
    for (AlgTevLink* link : node->outLinks) link->state = mark::kReached;
  }
}

void TreeLayoutEngine::RunTidyTree(const TidyDistances& distances, CancelPoller& poller) {
  // Five levels have the depths 0 to 4, so the limit is 4 unless `maxDepth` is smaller.
  if (nodes.size() >= 2) PositionTidyTree(nodes, distances, std::min(levelCount - 1, maxDepth), poller);
}

AlgTevNode* TreeLayoutEngine::AddCopyOf(AlgTevNode& node) {
  // A list never moves its elements as it grows, so the pointers kept in `nodes` and in links stay
  // valid.
  nodes.push_back(&nodeCopies_.emplace_back(CopyOf(), node));
  return nodes.back();
}

AlgTevLink* TreeLayoutEngine::AddCopyOf(AlgTevLink& link, AlgTevNode* from, AlgTevNode* to) {
  AlgTevLink* copy = &linkCopies_.emplace_back(CopyOf(), link);
  copy->from = from;
  copy->to = to;
  from->AddLinkByName(copy, LinkEnds::Outgoing);
  to->AddLinkByName(copy, LinkEnds::Incoming);
  return copy;
}

void TreeLayoutEngine::WriteBackToOriginals() {
  for (const AlgTevNode& copy : nodeCopies_) {
    copy.original->position = copy.position;
    copy.original->newPosition = copy.newPosition;
  }
  for (AlgTevLink& copy : linkCopies_) {
    // The vertices were moved out, so a second write-back would empty those of the original.
    if (copy.state == kWrittenToOriginal) continue;
    // The layout may have turned the copy round, but not its original.
    if (copy.flag != copy.original->flag) std::ranges::reverse(copy.vertices);
    copy.original->vertices = std::exchange(copy.vertices, {});
    copy.state = kWrittenToOriginal;
  }
}

void TreeLayoutEngine::DeleteWorkingGraph() noexcept {
  if (nodeCopies_.empty()) return;
  // This writes to the originals, so they must still exist, even when the destructor makes the
  // call.
  for (const AlgTevLink& copy : linkCopies_) copy.original->original = nullptr;
  for (const AlgTevNode& copy : nodeCopies_) copy.original->original = nullptr;
  nodes.clear();
  nodesByLayer.clear();
  linkCopies_.clear();
  nodeCopies_.clear();
}

}  // namespace tevrin
