/*
 * Lays small diagrams out with the orthogonal layout and compares node places and link vertices
 * with coordinates worked out by hand, while random trees are held to general rules instead. Fork
 * builds the diagram that several tests share, and some add parallel links or loops to their own
 * instance before the run. Places are read back in the order in which the nodes were added, and
 * link numbers follow the link string and then the AddLink calls.
 */
#include <set>

#include "support/matchers.h"
#include "support/networks.h"
#include "tevrin/status_codes.h"

namespace tevrin::test {
namespace {

// The root has most links and stands at the origin. One link runs toward it.
TestDiagram Fork() { return TestDiagram({{"a", {5, 5}}, {"b", {6, 5}}, {"c", {7, 5}}, {"r", {}}}, "r>a r>b c>r"); }

TEST(Orthogonal, ChildrenTakeTheLanesRoundTheirParent) {
  const TestDiagram diagram = Fork();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal", {{"Vertical step", 3.0}})), S_OK);
  // The lanes go out as 0, 2 and -2 in the order of the links. A link to a side lane bends where
  // the root's row meets that lane, as at (2, 0).
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 3}, {2, 3}, {-2, 3}, {0, 0}}));
  EXPECT_EQ(diagram.State().vertices, (std::vector<Points>{{}, {{2, 0}}, {{-2, 0}}}));
}

TEST(Orthogonal, ALinkThatClosesARingComesInFromItsOwnLane) {
  const TestDiagram diagram({{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}}, "a>b a>c b>d d>c");
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal")), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {0, 2}, {-2, 2}, {0, 4}}));
  // The link follows d's own row to c's lane and turns there at (-2, 4), so it does not run into
  // the link from a.
  EXPECT_THAT(diagram.Link(3).vertices, ArePoints({{-2, 4}}));
}

TEST(Orthogonal, EveryNodeGetsACellAndEveryLinkRunsAlongTheGrid) {
  for (uint32_t seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE(seed);
    const TestDiagram diagram = RandomTree(40, seed % 30, seed);
    ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal", {{"Distance between links", seed % 2 * 0.05}})), S_OK);
    std::set<std::pair<double, double>> cells;
    for (const auto [x, y] : diagram.State().positions) cells.emplace(x, y);
    EXPECT_EQ(cells.size(), 40);
    for (const auto& link : diagram.diagram->Links()) {
      // The square of a loop starts beside its node, not at its centre, so the slanted step from
      // the node to the first vertex is left out.
      const Points points = link->from == link->to ? VerticesOf(*link) : link->Points();
      for (size_t i = 1; i < points.size(); ++i) {
        const WKSPoint run = points[i] - points[i - 1];
        EXPECT_LT(std::min(std::abs(run.x), std::abs(run.y)), kSlack);
      }
    }
  }
}

TEST(Orthogonal, AStarGetsAsManyLanesAsItNeeds) {
  // Its nodes times its greatest degree is more than 32 bits hold.
  const TestDiagram diagram = Star(66'000);
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal")), S_OK);
  // The 65,999 leaves take lane 0 and 32,999 lanes on each side. At 2 apart, the outermost lies at
  // 65,998.
  EXPECT_EQ(WKSEnvelope::Of(diagram.State().positions), (WKSEnvelope{-65'998, 0, 65'998, 2}));
}

TEST(Orthogonal, ParallelLinksShareARouteUntilTheyAreSpread) {
  TestDiagram diagram = Fork();
  diagram.AddLink("b", "r");
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal")), S_OK);
  EXPECT_THAT(diagram.Link(3).vertices, ArePoints({{2, 0}}));

  ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal", {{"Distance between links", 0.2}, {"Break point", 0.25}})), S_OK);
  // The shared route is (0, 0), (2, 0), (2, 2). Link 1 is shifted by -0.2 and link 3 by 0.2, in x
  // and y alike. The break point keeps a quarter of a run of length 2 free at each node, hence 0.5
  // and 1.5.
  EXPECT_THAT(diagram.Link(1).vertices, ArePoints({{0.5, -0.2}, {1.8, -0.2}, {1.8, 1.5}}));
  EXPECT_THAT(diagram.Link(3).vertices, ArePoints({{2.2, 1.5}, {2.2, 0.2}, {0.5, 0.2}}));
  EXPECT_THAT(diagram.Link(2).vertices, ArePoints({{-2, 0}}));
}

TEST(Orthogonal, StraightLinksAreSpreadOnceAndAsAWhole) {
  const TestDiagram diagram({{"a", {}}, {"b", {}}}, "a>b a>b a>b");
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal", {{"Distance between links", 1.0}, {"Break point", 0.25}})), S_OK);
  // Neighbours end up twice the set distance apart, at -2, 0 and 2, so the middle link stays
  // straight and needs no vertices.
  EXPECT_EQ(diagram.State().vertices, (std::vector<Points>{{{-2, 0.5}, {-2, 1.5}}, {}, {{2, 0.5}, {2, 1.5}}}));
}

TEST(Orthogonal, TheLinkWithTheFartherLaneIsSpreadBelowTheNearer) {
  const TestDiagram diagram = Star(6);
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal", {{"Distance between links", 0.5}})), S_OK);
  // Lanes 2 and 4 share the first stretch from the hub. The nearer link runs at 0.5, on the side
  // of the leaves, and so turns off without crossing the farther one at -0.5.
  EXPECT_EQ(diagram.State().vertices,
            (std::vector<Points>{
                {}, {{0, 0.5}, {2, 0.5}}, {{0, 0.5}, {-2, 0.5}}, {{0, -0.5}, {4, -0.5}}, {{0, -0.5}, {-4, -0.5}}}));
}

TEST(Orthogonal, LoopsBecomeSquaresThatTurnWithTheirNodes) {
  for (const bool isTurned : {false, true}) {
    TestDiagram diagram = Fork();
    const host::Link& atRoot = diagram.AddLink("r", "r");
    const host::Link& atLeaf = diagram.AddLink("b", "b");
    // A turn of -270 degrees has to match the quarter turn that Perp(true) gives.
    ASSERT_EQ(diagram.Run(MakeAlgorithm("Orthogonal", {{"Angle", isTurned ? -270.0 : 0.0}})), S_OK);
    const auto areTurned = [&](Points points) {
      for (WKSPoint& point : points) point = isTurned ? point.Perp(true) : point;
      return ArePoints(points);
    };
    EXPECT_THAT(diagram.Link(1).Points(), areTurned({{0, 0}, {2, 0}, {2, 2}}));
    EXPECT_THAT(atRoot.vertices, areTurned({{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}, {0.1, 0.1}}));
    EXPECT_THAT(atLeaf.vertices, areTurned({{2.1, 1.9}, {2.9, 1.9}, {2.9, 1.1}, {2.1, 1.1}, {2.1, 1.9}}));
  }
}

TEST(Orthogonal, AStepBelowTheToleranceIsRefused) {
  EXPECT_EQ(Fork().Run(MakeAlgorithm("Orthogonal", {{"Horizontal step", 0.004}})), kWarningSpacingTooSmall);
}

}  // namespace
}  // namespace tevrin::test
