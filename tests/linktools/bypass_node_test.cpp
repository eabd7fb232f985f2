/*
 * Runs BypassNode on small diagrams of links and box-shaped nodes and compares the vertices that
 * the links end up with. AddBoxes turns envelopes into sized nodes, and a reference to a link
 * taken before a run is read again after it. The detours expected are written in terms of kBox, 2
 * by 2 about (5, 0), and of the distance from its centre to the vertex that leads round it. A link
 * has to be selected to be rerouted, so the tests select what they want changed before the run.
 */
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrinlib/shapes.h"

namespace tevrin::test {
namespace {

const WKSEnvelope kBox = {4, -1, 6, 1};
// This is 0.65 of the diagonal of a 2 by 2 box, about 1.84, so a vertex this far above the centre
// clears the top edge by about 0.84.
const double kClearance = 0.65 * std::hypot(2, 2);
// A line at 45 degrees this far inside a corner of a box cuts a chord of 0.004 from it.
const double kClip = 0.004 / std::sqrt(2);

void AddBoxes(TestDiagram& diagram, const std::vector<WKSEnvelope>& boxes) {
  for (int i = 0; i < std::ssize(boxes); ++i) {
    diagram.AddNode(NodeName(i), boxes[i].Centre()).size = {boxes[i].Width(), boxes[i].Height()};
  }
}

TEST(BypassNode, LeadsALinkRoundTheBoxesThatItCrosses) {
  const Points above = {{0, 0.3}, {10, 0.3}};
  const double smallClearance = 0.65 * std::hypot(0.04, 0.04);
  // The box {2, 0.8, 3, 1.4} misses the line at 0.3 but lies on the way to (5, 1.84), which is at
  // 0.92 where x is 2. For the chord of 0.02 the vertex (6.3, 1.3) is the centre plus (1.3, 1.3),
  // again kClearance away. Vertices follow the direction of the link, not the order of the boxes.
  const struct {
    const char* what;
    Points path;
    std::vector<WKSEnvelope> boxes;
    Points vertices;
  } cases[] = {
      {"on the side where it passes", above, {kBox}, {{5, kClearance}}},
      {"to its right through the centre", {{0, 0}, {10, 0}}, {kBox}, {{5, -kClearance}}},
      {"one box after the other", {{0, 0.3}, {30, 0.3}}, {{24, -1, 26, 1}, kBox}, {{5, kClearance}, {25, kClearance}}},
      {"a vertex in a box is drawn back", {{-6, 0}, {5, 0}, {-6, 9}}, {kBox}, {{4 - kClearance, 0}}},
      {"not into another box", above, {kBox, {4.2, 1.2, 5.8, 2.8}}, {{5, -kClearance}}},
      {"nor through one", above, {kBox, {2, 0.8, 3, 1.4}}, {{5, -kClearance}}},
      {"a box of no size hides none", above, {{-1, 5, -1, 5}, kBox, {2, 0.8, 3, 1.4}}, {{5, -kClearance}}},
      {"a small box counts", {{0, 0.01}, {10, 0.01}}, {WKSEnvelope::Around({5, 0}, 0.04, 0.04)}, {{5, smallClearance}}},
      {"its own nodes do not", {{0, 0}, {3, 3}, {10, 0}}, {}, {{3, 3}}},
      {"nor a corner that it clips by a chord of 0.004", {{0, 7 - kClip}, {7 - kClip, 0}}, {kBox}, {}},
      {"but one of 0.02 does", {{0, 7 - 5 * kClip}, {7 - 5 * kClip, 0}}, {kBox}, {{6.3, 1.3}}},
      {"no way round leaves it alone", above, {kBox, {4.5, 1.1, 5.5, 9}, {4.5, -9, 5.5, -1.1}}, {}},
  };
  for (const auto& [what, path, boxes, vertices] : cases) {
    TestDiagram diagram;
    const host::Link& link = diagram.AddPath(path);
    AddBoxes(diagram, boxes);
    diagram.SelectAll();
    EXPECT_EQ(diagram.Run(MakeAlgorithm("BypassNode")), S_OK) << what;
    EXPECT_THAT(link.vertices, ArePoints(vertices)) << what;
  }
}

TEST(BypassNode, GoesFartherOutWhenBothSidesAreBlocked) {
  TestDiagram diagram;
  const host::Link& link = diagram.AddPath({{0, 0.3}, {10, 0.3}});
  // The small boxes span 1.7 to 1.9 from the axis and so cover the usual vertex at 1.84 on either
  // side. The next distance, about 2.12, passes beyond them.
  AddBoxes(diagram, {kBox, {4.9, 1.7, 5.1, 1.9}, {4.9, -1.9, 5.1, -1.7}});
  diagram.SelectAll();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("BypassNode")), S_OK);
  EXPECT_THAT(link.vertices, ArePoints({{5, 0.75 * std::hypot(2, 2)}}));
}

// At 0.3 the link passes above the centre and would go round that way, but the link from box to up
// leaves upwards, so the detour is expected below.
TEST(BypassNode, PrefersTheSideWithoutTheNodesOwnLinks) {
  TestDiagram diagram({{"a", {0, 0.3}}, {"b", {10, 0.3}}, {"box", {5, 0}}, {"up", {5, 9}}}, "a>b box>up");
  diagram["box"].size = {2, 2};
  diagram.SelectAll();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("BypassNode")), S_OK);
  EXPECT_THAT(diagram.Link(0).vertices, ArePoints({{5, -kClearance}}));
}

TEST(BypassNode, GivesUpALinkThatNeedsMoreThanFifteenDetours) {
  for (const int count : {15, 16}) {
    TestDiagram diagram;
    Points path = {{0, 0.3}};
    std::vector<WKSEnvelope> boxes;
    for (int i = 0; i < count; ++i) {
      boxes.push_back(WKSEnvelope::Around({10.0 * i + 5, 0}, 2, 2));
      path.push_back({10.0 * i + 10, 0.3});
    }
    const host::Link& link = diagram.AddPath(path);
    AddBoxes(diagram, boxes);
    diagram.SelectAll();
    ASSERT_EQ(diagram.Run(MakeAlgorithm("BypassNode")), S_OK);
    // One detour per box is needed. With 16 boxes the link keeps the points it had, rather than
    // the first 15 detours.
    EXPECT_EQ(link.Points().size() - path.size(), count == 15 ? 15u : 0u);
  }
}

TEST(BypassNode, WithNothingSelectedNothingChanges) {
  TestDiagram diagram;
  diagram.AddPath({{0, 0.3}, {10, 0.3}});
  diagram.AddPath({{0, -0.3}, {10, -0.3}});
  AddBoxes(diagram, {kBox});
  const Snapshot before = diagram.State();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("BypassNode")), S_OK);
  EXPECT_EQ(diagram.State(), before);
}

TEST(BypassNode, SelectedLinksAreTheOnlyOnesReroutedAndMakeTheExtents) {
  TestDiagram diagram;
  diagram.AddPath({{0, 0.3}, {10, 0.3}}).selected = true;
  diagram.AddPath({{-20, -0.3}, {30, -0.3}});
  AddBoxes(diagram, {kBox});
  // The algorithm is kept in a variable because its extents are asked for after the run. The
  // unselected link reaches x = 30, so a corner at x = 10 shows that it was left out.
  const auto algorithm = MakeAlgorithm("BypassNode");
  ASSERT_EQ(diagram.Run(algorithm), S_OK);
  EXPECT_THAT(diagram.Link(1).vertices, testing::IsEmpty());

  ComPtr<IExtentRect> before;
  ComPtr<IExtentRect> after;
  Query<ITevrinAlgorithmContextImpl>(algorithm)->GetTouchedExtents(before.Put(), after.Put());
  EXPECT_THAT(BoxIn(before.Get(), nullptr).UpperRight(), IsAt(10, 0.3));
  EXPECT_THAT(BoxIn(after.Get(), nullptr).UpperRight(), IsAt(10, kClearance));
}

}  // namespace
}  // namespace tevrin::test
