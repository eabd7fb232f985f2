#include "hierarchical/engine/tree_layout_engine.h"
#include "support/matchers.h"
#include "tevrinlib/layout_graph.h"

namespace tevrin::test {
namespace {

constexpr TidyDistances kDistances = {.levelStep = 4, .siblingDistance = 2, .subtreeDistance = 3};
// Where a node is when the placement leaves it alone.
constexpr WKSPoint kUnplaced = {-99, -99};

// A tree listed breadth first, given by the parent of each node after the root, with the root at (10, 5).
Points PlacedTree(const std::vector<int>& parents, int maxDepth = 10000) {
  LayoutGraph graph;
  TreeLayoutEngine engine;
  for (size_t i = 0; i <= parents.size(); ++i) {
    AlgTevNode* node = graph.NewNode();
    node->newPosition = kUnplaced;
    FirstChildIndexOf(node) = kNoChild;
    DepthOf(node) = 0;
    engine.nodes.push_back(node);
  }
  engine.nodes.front()->newPosition = {10, 5};
  for (size_t child = 1; child <= parents.size(); ++child) {
    AlgTevNode* parent = engine.nodes[parents[child - 1]];
    if (FirstChildIndexOf(parent) == kNoChild) FirstChildIndexOf(parent) = static_cast<int32_t>(child);
    LastChildIndexOf(parent) = static_cast<int32_t>(child);
    DepthOf(engine.nodes[child]) = DepthOf(parent) + 1;
    engine.levelCount = std::max(engine.levelCount, DepthOf(engine.nodes[child]) + 1);
  }
  engine.maxDepth = maxDepth;
  CancelPoller poller;
  engine.RunTidyTree(kDistances, poller);
  Points places;
  for (const AlgTevNode* node : engine.nodes) places.push_back(node->newPosition);
  return places;
}

TEST(TidyTree, SiblingsKeepTheirDistanceUnderTheirParent) {
  EXPECT_THAT(PlacedTree({0, 0, 0}), ArePoints({{10, 5}, {8, 7}, {10, 7}, {12, 7}}));
}

// Each case lists the parents, then the places.
TEST(TidyTree, ASubtreeMovesClearOfItsSiblingsOnly) {
  const std::pair<std::vector<int>, Points> cases[] = {
      // The leaves are the subtree distance apart, and the root stays over the middle.
      {{0, 0, 1, 2}, {{10, 5}, {8.5, 7}, {11.5, 7}, {8.5, 9}, {11.5, 9}}},
      // The leaf on the right comes too close to its cousin on the left, but it is its parent that moves, not it.
      {{0, 0, 1, 2, 2, 3, 5}, {{10, 5}, {8, 7}, {12, 7}, {8, 9}, {11, 9}, {13, 9}, {8, 11}, {13, 11}}},
  };
  for (const auto& [parents, places] : cases) EXPECT_THAT(PlacedTree(parents), ArePoints(places));
}

TEST(TidyTree, LevelsBelowTheDeepestPlacedAreLeftAlone) {
  EXPECT_THAT(PlacedTree({0, 0, 1}, 1), ArePoints({{10, 5}, {9, 7}, {11, 7}, kUnplaced}));
}

}  // namespace
}  // namespace tevrin::test
