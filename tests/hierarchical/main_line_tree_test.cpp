/*
 * Runs MainLineTree on small diagrams and compares where the nodes land: 2 further along x for
 * each level, 2 apart in y for neighbouring branches, with height 0 straight ahead. Marks,
 * placement and bends have to be set before the run.
 */
#include "tevrin/algorithms/main_line_tree.h"

#include "support/matchers.h"

namespace tevrin::test {
namespace {

// From r, a short branch to the left, the deepest one straight ahead, and one to the right.
TestDiagram ThreeBranches() {
  return TestDiagram({{"r", {}}, {"left", {9, 9}}, {"mid", {9, 0}}, {"right", {9, -9}}, {"tip", {20, 0}}},
                     "r>left r>mid r>right mid>tip");
}

Points Across(const TestDiagram& diagram) { return {diagram.At("left"), diagram.At("mid"), diagram.At("right")}; }

TEST(MainLineTree, TheMainLineRunsToTheMarkedEndOrElseDownTheDeepestBranch) {
  struct Case {
    int placement;
    std::string end;
    bool hasRoot;
    std::array<double, 3> heights;
  };
  // Heights are those of left, mid and right. With tip as the end, mid keeps 0; placement 0 stacks
  // right at 2 and left at 4, while 1 and 7 stack them below. With no end, 0 and 1 put the
  // outermost branch straight ahead, not the deepest. Without a root, the end on left changes
  // nothing.
  const Case cases[] = {
      {2, "", true, {2, 0, -2}},     {2, "left", true, {0, -2, -4}}, {2, "left", false, {2, 0, -2}},
      {0, "", true, {4, 2, 0}},      {1, "", true, {0, -2, -4}},     {0, "tip", true, {4, 0, 2}},
      {1, "tip", true, {-2, 0, -4}}, {7, "tip", true, {-2, 0, -4}},
  };
  for (const auto& [placement, end, hasRoot, heights] : cases) {
    SCOPED_TRACE(testing::Message() << "placement " << placement << ", end " << end << ", root " << hasRoot);
    const TestDiagram diagram = ThreeBranches();
    diagram["r"].isRoot = hasRoot;
    if (!end.empty()) diagram[end].isEnd = true;
    const auto algorithm = MakeAlgorithm("MainLineTree");
    Query<ITevrinAlgoMainLineTree>(algorithm)->PutBranchPlacement(BranchPlacement(placement));
    ASSERT_EQ(diagram.Run(algorithm), S_OK);
    EXPECT_THAT(Across(diagram), ArePoints({{2, heights[0]}, {2, heights[1]}, {2, heights[2]}}));
  }
}

TEST(MainLineTree, TheWayAheadOfAnInnerEndStaysClear) {
  const TestDiagram diagram = ThreeBranches();
  diagram["r"].isRoot = diagram["mid"].isEnd = true;
  ASSERT_EQ(diagram.Run(MakeAlgorithm("MainLineTree")), S_OK);
  // The main line stops at mid, so tip steps aside to height 2 instead of going on to (4, 0).
  EXPECT_THAT((Points{diagram.At("mid"), diagram.At("tip")}), ArePoints({{2, 0}, {4, 2}}));
}

TEST(MainLineTree, BranchesAreOrderedByTheWayInWhichTheirLinksLeave) {
  TestDiagram diagram({{"r", {}}, {"left", {9, 9}}, {"mid", {9, 0}}, {"right", {9, -9}}, {"tip", {20, 0}}},
                      "r>mid mid>tip");
  diagram["r"].isRoot = true;
  diagram.AddLink("r", "left", {{1, -1}});
  // This link runs towards r, so its last bend, (1, 1), is the one beside r. It leaves upward, and
  // right lands at 2 although it began below.
  diagram.AddLink("right", "r", {{5, -5}, {1, 1}});
  ASSERT_EQ(diagram.Run(MakeAlgorithm("MainLineTree")), S_OK);
  EXPECT_THAT(Across(diagram), ArePoints({{2, -2}, {2, 0}, {2, 2}}));
}

TEST(MainLineTree, ParallelLinksLeaveNoNodeBehindAndAreAllDrawn) {
  for (const bool hasEnd : {false, true}) {
    TestDiagram diagram({{"a", {}}, {"b", {7, 7}}, {"c", {9, 9}}}, "a>b b>c");
    diagram.AddLink("a", "b", {{0, 5}});
    diagram["a"].isRoot = true;
    diagram["c"].isEnd = hasEnd;
    ASSERT_EQ(diagram.Run(MakeAlgorithm("MainLineTree")), S_OK);
    EXPECT_THAT(diagram.State().positions, ArePoints({{}, {2, 0}, {4, 0}}));
    // Link 2 is the added parallel one; its bend must go as well.
    EXPECT_THAT(diagram.Link(2).vertices, testing::IsEmpty());
  }
}

}  // namespace
}  // namespace tevrin::test
