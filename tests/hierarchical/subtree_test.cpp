// The entries by which another layout has a tree of working copies laid out.
#include "hierarchical/compact_tree.h"
#include "hierarchical/main_line_tree/main_line_tree.h"
#include "hierarchical/smart_tree.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

// Holds a source graph and an engine with working copies of it. Both lists are filled in the same
// order, so one index names a node and its copy.
class Subtree : public testing::Test {
 protected:
  // a has the children b and c, b has d and e, and c has f and g. The link of c runs toward a.
  Subtree() {
    for (const WKSPoint at : Points{{0, 0}, {1, 1}, {1, -1}, {2, 2}, {2, 0.5}, {2, -0.5}, {2, -2}}) {
      graph.nodes.push_back(graph.NewNode());
      graph.nodes.back()->position = at;
      // The engine does not hold this node's copy yet, so its size is the index of the node: 0
      // gives a and 6 gives g.
      graph.nodes.back()->name = BString(String(1, static_cast<char16_t>(u'a' + engine.nodes.size())));
      engine.AddCopyOf(*graph.nodes.back());
    }
    // The links come after all the nodes because each copy is given the copied nodes at its two
    // ends.
    for (const auto& [from, to] : {std::pair(0, 1), {2, 0}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}) {
      graph.links.push_back(graph.NewLink());
      graph.links.back()->Attach(graph.nodes[from], graph.nodes[to]);
      engine.AddCopyOf(*graph.links.back(), engine.nodes[from], engine.nodes[to]);
    }
  }

  Points WrittenBack() {
    engine.WriteBackToOriginals();
    Points places;
    for (const AlgTevNode* node : graph.nodes) places.push_back(node->position);
    return places;
  }

  LayoutGraph graph;
  TreeLayoutEngine engine;
  const TreeStyle style = {.perpendicularSpacing = 2, .alongSpacing = 6};
  const ComPtr<ITevrinAlgorithm> caller = MakeAlgorithm("ForceDirected");
  // Refers to the object that caller owns, so caller has to be declared before it.
  TevrinAlgorithm& run = dynamic_cast<TevrinAlgorithm&>(*caller);
};

TEST_F(Subtree, AsACompactTree) {
  TevrinAlgoCompactTree::LayoutSubtree(engine, style);
  // Levels lie alongSpacing = 6 apart in x, and rows perpendicularSpacing = 2 apart in y.
  EXPECT_THAT(WrittenBack(), ArePoints({{}, {6, 2}, {6, 0}, {12, 2}, {12, 0}, {12, -2}, {12, -4}}));
}

TEST_F(Subtree, AsASmartTreeWhoseLevelsFollowTheSortedParents) {
  TevrinAlgoSmartTree::LayoutSubtree(engine, style, run);
  // Levels are half of alongSpacing apart here, 6 / 2 = 3. The leaves are 2 apart, and b sits
  // midway between its own at (3 + 1) / 2 = 2.
  EXPECT_THAT(WrittenBack(), ArePoints({{}, {3, 2}, {3, -2}, {6, 3}, {6, 1}, {6, -1}, {6, -3}}));
}

TEST_F(Subtree, AsAMainLineTree) {
  TevrinAlgoMainLineTree::LayoutSubtree(engine, BranchPlacement::BothSides, style, run);
  // The spacings change axes here: 2 from level to level in x, 6 between branches in y. With no
  // marks set, the line runs through a, b and d at y = 0.
  EXPECT_THAT(WrittenBack(), ArePoints({{}, {2, 0}, {2, -12}, {4, 0}, {4, -6}, {4, -12}, {4, -18}}));
}

TEST_F(Subtree, AMainLineGoesOnBeyondAnInnerEnd) {
  engine.nodes[0]->state = mark::kRoot;
  // The marks go on the working copies. They draw the line through c, and it continues to the leaf
  // f at (4, 0) although c is marked as its end.
  engine.nodes[2]->state = mark::kMainLineEnd;
  TevrinAlgoMainLineTree::LayoutSubtree(engine, BranchPlacement::BothSides, style, run);
  EXPECT_THAT(WrittenBack(), ArePoints({{}, {2, 6}, {2, 0}, {4, 12}, {4, 6}, {4, 0}, {4, -6}}));
}

TEST_F(Subtree, ACancelReachesTheCaller) {
  run.cancelSignal = MakeObject<CancelAfter>(3);
  TevrinAlgoSmartTree::LayoutSubtree(engine, style, run);
  EXPECT_TRUE(run.Cancelled());
}

TEST_F(Subtree, OriginalsGetTheVerticesInTheirOwnDirectionAndForgetTheirCopies) {
  TevrinAlgoSmartTree::LayoutSubtree(engine, {.orthogonal = true}, run);
  engine.WriteBackToOriginals();
  engine.WriteBackToOriginals();
  EXPECT_THAT(graph.links[0]->vertices, ArePoints({{0.5, 0}, {0.5, 2}}));
  // This link runs from c to a, against the tree, so its vertices start on c's side. The second
  // write-back must not turn them round again.
  EXPECT_THAT(graph.links[1]->vertices, ArePoints({{0.5, -2}, {0.5, 0}}));
  engine.DeleteWorkingGraph();
  EXPECT_EQ(graph.nodes[3]->original, nullptr);
  EXPECT_EQ(graph.links[3]->original, nullptr);
}

}  // namespace
}  // namespace tevrin::test
