/*
 * Turns the nodes and bends linked to one selected node about it, and checks places, rotations,
 * refreshes and the recorded extents. Spur gives each test a fresh diagram whose root lies at (1,
 * 1), so a turn about the origin instead would show. Its ring lets the walk reach a node by two
 * ways, which would expose a node turned twice.
 */
#include "support/matchers.h"

namespace tevrin::test {
namespace {

// A ring with a bent link and a loop to the right of the selected root, and one node to its left.
TestDiagram Spur() {
  TestDiagram spur({{"left", {-4, 1}}, {"root", {1, 1}}, {"a", {11, 1}}, {"b", {11, 5}}}, "left>root root>a b>a");
  spur.AddLink("b", "root", {{6, 5}, {3, 4}});
  spur.AddLink("a", "a", {{13, 1}, {13, 2}});
  spur["root"].selected = true;
  return spur;
}

TEST(RotateTree, TurnsEachNodeAndBendOnceAboutTheRoot) {
  for (const double angle : {90.0, -270.0, 450.0, 360e12 + 90}) {
    SCOPED_TRACE(angle);
    const TestDiagram diagram = Spur();
    diagram["a"].rotation = 10;
    ASSERT_EQ(diagram.Run(MakeAlgorithm("RotateTree", {{"Angle", angle}, {"Rotate node", true}})), S_OK);
    // The four angles all come to 90 degrees. b lies (10, 4) from the root, which turns into (-4,
    // 10) and puts it at (-3, 11).
    EXPECT_THAT(diagram.State().positions, ArePoints({{1, -4}, {1, 1}, {1, 11}, {-3, 11}}));
    // The turn is added to the rotation a node already has, so a goes from 10 to 100, while the
    // root keeps its own.
    EXPECT_THAT(diagram.State().rotations, testing::ElementsAre(90, 0, 100, 90));
    EXPECT_THAT(diagram.Link(3).vertices, ArePoints({{-3, 6}, {-2, 3}}));
    EXPECT_THAT(diagram.Link(4).vertices, ArePoints({{1, 13}, {0, 13}}));
  }
}

TEST(RotateTree, StopsAtLockedAndHiddenLinks) {
  // A selected link stops the walk only when Lock links is set, but a link that is not displayed
  // stops it even without. Where nothing stops it, left swings from (-4, 1) to (6, 1).
  const struct {
    bool isSelected;
    bool isDisplayed;
    bool locks;
    WKSPoint left;
  } cases[] = {{true, true, true, {-4, 1}}, {true, true, false, {6, 1}}, {false, false, false, {-4, 1}}};
  for (const auto& [isSelected, isDisplayed, locks, left] : cases) {
    const TestDiagram diagram = Spur();
    diagram.Link(0).selected = isSelected;
    diagram.Link(0).displayed = isDisplayed;
    ASSERT_EQ(diagram.Run(MakeAlgorithm("RotateTree", {{"Angle", 180.0}, {"Lock links", locks}})), S_OK);
    EXPECT_THAT(diagram.At("left"), IsNear(left));
    EXPECT_THAT(diagram.At("a"), IsAt(-9, 1));
    EXPECT_EQ(diagram["a"].rotation, 0);
  }
}

TEST(RotateTree, NeedsExactlyOneSelectedNode) {
  for (const int selectedCount : {0, 1, 2}) {
    SCOPED_TRACE(selectedCount);
    const TestDiagram diagram = Spur();
    diagram["root"].selected = selectedCount > 0;
    // A container is a node of another class. Links and marks do not count.
    diagram.diagram->AddContainer(u"box", {}, {}).selected = selectedCount > 1;
    diagram.Link(0).selected = diagram.diagram->AddCrossMark(u"mark", diagram.Link(0), 0.5).selected = true;
    const Snapshot before = diagram.State();
    const auto algorithm = MakeAlgorithm("RotateTree");
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(algorithm->IsEnabledFor(diagram.layer.Get(), &enabled), S_OK);
    EXPECT_EQ(IsTrue(enabled), selectedCount == 1);
    // The run returns S_OK for an unfit selection too. Only the unchanged state and the absent
    // refresh show that it did nothing.
    EXPECT_EQ(diagram.Run(algorithm), S_OK);
    EXPECT_EQ(diagram.State() != before, selectedCount == 1);
    EXPECT_EQ(diagram.layer->refreshCount, selectedCount == 1);
  }
}

TEST(RotateTree, ARunAfterACancelledOneRecordsItsWholeExtents) {
  const TestDiagram diagram = Spur();
  const auto algorithm = MakeAlgorithm("RotateTree", {{"Angle", 90.0}});
  ASSERT_EQ(diagram.Run(algorithm, MakeObject<CancelAfter>(1).Get()), S_OK);
  EXPECT_TRUE(TouchedExtents(algorithm).second.IsEmpty());

  ASSERT_EQ(diagram.Run(algorithm), S_OK);
  const auto [before, after] = TouchedExtents(algorithm);
  // These are the extents of the untouched diagram, with the loop's bend at x = 13 included, so
  // the cancelled run must not have moved anything.
  EXPECT_EQ(before, (WKSEnvelope{-4, 1, 13, 5}));
  EXPECT_THAT((Points{after.LowerLeft(), after.UpperRight()}), ArePoints({{-3, -4}, {1, 13}}));
}

}  // namespace
}  // namespace tevrin::test
