/*
 * Runs Grid on nodes placed by hand or on a generated network and checks where they land, what
 * becomes of the link vertices and which steps are refused. NodesAt makes a diagram of unlinked
 * nodes, and Steps gives the two settings for the spacing. Empty settings leave the steps at their
 * defaults, which the first case shows to be 2 both ways. Positions and vertices are read from
 * State() after the run.
 */
#include "tevrin/algorithms/grid.h"

#include <set>

#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

TestDiagram NodesAt(const Points& places, const host::ReferenceSettings& reference = {}) {
  TestDiagram diagram(reference);
  for (int i = 0; i < std::ssize(places); ++i) diagram.AddNode(NodeName(i), places[i]);
  return diagram;
}

Settings Steps(double horizontal, double vertical) {
  return {{"Horizontal step", horizontal}, {"Vertical step", vertical}};
}

TEST(Grid, GivesEachNodeTheNearestPointThatItCanHave) {
  // In the chain of displacements (0.1, 0) holds (0, 0), which sends (0.9, 0) on to (2, 0) at a
  // distance of 1.1. That beats the 1.31 of (2.9, 0.95), which moves to (2, 2) at 1.38. Of five
  // nodes at (1, 1) the last finds eight points equally far and takes the lowest row, then the
  // left one. 1.5e7 / 0.006 is 2.5e9 columns, more than a signed 32-bit index can hold.
  const struct {
    const char* what;
    Points before;
    Settings settings;
    Points after;
  } cases[] = {
      {"on both sides of 0", {{-3.2, 0.9}, {4.9, -1.1}}, {}, {{-4, 0}, {4, -2}}},
      {"the origin does not move the grid", {{0.9, 0.9}}, {{"Origin X", 1.0}, {"Origin Y", 1.0}}, {{0, 0}}},
      {"the first keeps its point", {{0.2, 0}, {0.6, 0}}, {}, {{0, 0}, {2, 0}}},
      {"a nearer one takes it over", {{0.6, 0}, {0.2, 0}}, {}, {{2, 0}, {0, 0}}},
      {"and the displaced one may displace", {{2.9, 0.95}, {0.9, 0}, {0.1, 0}}, {}, {{2, 2}, {2, 0}, {0, 0}}},
      {"ties go by the bottom row and then the top row",
       Points(5, {1, 1}),
       {},
       {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {0, -2}}},
      {"unequal steps", Points(3, {0.1, 1}), Steps(1, 4), {{0, 0}, {1, 0}, {-1, 0}}},
      {"very unequal steps", {{0, 0}, {0.3, 0}}, Steps(1, 1e15), {{0, 0}, {1, 0}}},
      {"more cells than 32 bits count", {{0, 0}, {1.5e7 + 0.004, 0}}, Steps(0.006, 1), {{0, 0}, {1.5e7 + 0.006, 0}}},
      {"an origin that far out", {{1.5e7 + 0.004, 0}}, Steps(0.006, 1), {{1.5e7 + 0.006, 0}}},
  };
  for (const auto& [what, before, settings, after] : cases) {
    const TestDiagram diagram = NodesAt(before);
    EXPECT_EQ(diagram.Run(MakeAlgorithm("Grid", settings)), S_OK) << what;
    EXPECT_THAT(diagram.State().positions, ArePoints(after)) << what;
  }
}

TEST(Grid, ACrowdEndsUpOnDistinctPointsWithStraightLinks) {
  const TestDiagram diagram = MapNetwork(400, {.verticesPerLink = 2});
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Grid", Steps(30, 20))), S_OK);
  std::set<std::pair<double, double>> taken;
  for (const WKSPoint at : diagram.State().positions) {
    // The remainders can be compared with 0 exactly because multiples of 30 and 20 are whole
    // numbers that a double holds without rounding. emplace gives false when a point is taken
    // twice.
    EXPECT_TRUE(std::fmod(at.x, 30) == 0 && std::fmod(at.y, 20) == 0 && taken.emplace(at.x, at.y).second) << at;
  }
  EXPECT_THAT(diagram.State().vertices, testing::Each(testing::IsEmpty()));
}

TEST(Grid, ALinkWithOneEndLeftOutIsMadeStraightToo) {
  TestDiagram diagram({{"a", {0.9, 0.2}}, {"hidden", {10, 10}}, {"b", {20, 0}}}, "");
  diagram["hidden"].displayed = false;
  diagram.AddLink("a", "hidden", {{5, 8}});
  diagram.AddLink("hidden", "b", {{15, 8}});
  diagram.AddLink("hidden", "hidden", {{12, 12}});
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Grid")), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {10, 10}, {20, 0}}));
  EXPECT_EQ(diagram.State().vertices, (std::vector<Points>{{}, {}, {{12, 12}}}));
}

TEST(Grid, ASelfLoopKeepsItsShapeAndFollowsItsNode_Mended) {
  TestDiagram diagram({{"a", {0.9, 0.2}}, {"b", {20, 0}}}, "a>b");
  // The node moves by (-0.9, -0.2) and the vertices of the loop move with it: (2.9, 3.2) becomes
  // (2, 3).
  diagram.AddLink("a", "a", {{2.9, 3.2}, {-1.1, 3.2}});
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Grid")), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {20, 0}}));
  EXPECT_THAT(diagram.Link(1).vertices, ArePoints({{2, 3}, {-2, 3}}));
}

TEST(Grid, RelativeStepsCountInLinkLengthsAndTheResultIsFitted) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {96, 28}}, {"c", {96, 96}}}, "a>b");
  // The only link is hypot(96, 28) = 100 long, so a relative step of 1 is 100. The nodes snap to
  // (0, 0), (100, 0) and (100, 100), and fitting them to the former extent of 96 scales by 0.96.
  Settings settings = Steps(1, 1);
  settings.emplace_back("Absolute parameters", false);
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Grid", settings)), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {96, 0}, {96, 96}}));
}

TEST(Grid, StepsThatMakeNoGridFailAndMoveNothing) {
  for (const auto& [horizontal, vertical] : Points{{0, 2}, {2, -1}, {1e-20, 1e-20}, {1, 1e30}}) {
    const TestDiagram diagram = NodesAt({{0.3, 0.3}, {5, 7}}, {.tolerance = 1e-30});
    const Snapshot before = diagram.State();
    EXPECT_TRUE(Failed(diagram.Run(MakeAlgorithm("Grid", Steps(horizontal, vertical))))) << horizontal;
    EXPECT_EQ(diagram.State(), before);
  }
}

TEST(Grid, TheAccessorsReplaceAStepThatIsNotPositive) {
  const auto grid = Query<ITevrinAlgoGrid>(MakeAlgorithm("Grid"));
  WKSPoint step;
  // Through the accessors a step of 0 or -3 turns into 0.1, whereas a zero or negative step in the
  // settings makes the run fail.
  grid->PutHorizontalStep(0);
  grid->PutVerticalStep(-3);
  grid->GetHorizontalStep(&step.x);
  grid->GetVerticalStep(&step.y);
  EXPECT_THAT(step, IsAt(0.1, 0.1));
}

}  // namespace
}  // namespace tevrin::test
