#include "hierarchical/smart_tree.h"

#include "framework/angles.h"
#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

ComPtr<ITevrinAlgorithm> Upward(double subtreeSpacing = 2.0) {
  return MakeAlgorithm("SmartTree", {{"Direction", 3}, {"Subtree separation", subtreeSpacing}});
}

TEST(SmartTree, ChildrenKeepTheirOrderAllAroundTheParent) {
  // Clockwise from straight behind, and named against that order.
  TestDiagram diagram({{"root", {}}});
  const std::vector<double> degrees = {265, 230, 185, 180, 120, 90, 30, 0, -10, -80};
  for (int i = 0; i < 10; ++i) {
    diagram.AddNode(NodeName(9 - i), Turn({}, ToRadians(degrees[i]))({10, 0}));
    diagram.AddLink("root", NodeName(9 - i));
  }
  ASSERT_EQ(diagram.Run(Upward()), S_OK);
  for (int i = 0; i < 10; ++i) EXPECT_THAT(diagram.At(NodeName(9 - i)), IsAt(2 * i - 9, 2)) << degrees[i];
}

TEST(SmartTree, AChildOnTopOfItsParentIsOrderedByName) {
  const TestDiagram diagram({{"root", {}}, {"a", {5, 5}}, {"c", {-5, 5}}, {"b", {}}}, "root>a root>c root>b");
  ASSERT_EQ(diagram.Run(Upward()), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{}, {2, 2}, {0, 2}, {-2, 2}}));
}

TEST(SmartTree, SubtreesArePushedApartAndTheSiblingsBetweenThemFollow) {
  const TestDiagram diagram(
      {{"r", {}}, {"a", {-5, 5}}, {"b", {0, 5}}, {"c", {5, 5}}, {"d", {-5, 9}}, {"e", {4, 9}}, {"f", {6, 9}}},
      "r>a r>b r>c a>d c>e c>f");
  ASSERT_EQ(diagram.Run(Upward(7.0)), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{}, {-4, 2}, {0, 2}, {4, 2}, {-4, 4}, {3, 4}, {5, 4}}));
}

TEST(SmartTree, ALaterTreeMovesClearOfTheEarlierOnes) {
  // The lone node at the origin is a real box too, and the tree would grow right across it.
  const TestDiagram lone({{"a", {}}, {"b", {0, -1}}, {"c", {-9, 9}}, {"d", {9, 9}}}, "b>c b>d");
  ASSERT_EQ(lone.Run(Upward()), S_OK);
  EXPECT_THAT(lone.State().positions, ArePoints({{}, {0, 4}, {-1, 6}, {1, 6}}));

  const TestDiagram tall({{"a", {}}, {"b", {0, 5}}, {"c", {-9, 9}}, {"d", {9, 9}}, {"e", {0.5, 1}}}, "a>b b>c b>d");
  ASSERT_EQ(tall.Run(Upward(3.0)), S_OK);
  EXPECT_THAT(tall.At("e"), IsAt(4, 1));
}

TEST(SmartTree, LevelsBeyondTheGreatestDepthStayWhereTheyWere) {
  const TestDiagram chain = Chain(10'002);
  const WKSPoint last = chain.At(NodeName(10'001));
  ASSERT_EQ(chain.Run(Upward()), S_OK);
  EXPECT_THAT(chain.At(NodeName(10'000)), IsAt(0, 20'000));
  EXPECT_EQ(chain.At(NodeName(10'001)), last);
}

TEST(SmartTree, AFailedWalkIsReported) {
  LayoutGraph graph;
  graph.nodes = {graph.NewNode(), graph.NewNode()};
  for (const int32_t state : {mark::kNone, mark::kReached}) {
    AlgTevLink* link = graph.NewLink();
    link->Attach(graph.nodes[0], graph.nodes[1]);
    link->state = state;
  }
  const auto algorithm = Upward();
  EXPECT_EQ(dynamic_cast<TevrinAlgoSmartTree&>(*algorithm).LayoutTrees(graph, {}), E_FAIL);
}

}  // namespace
}  // namespace tevrin::test
