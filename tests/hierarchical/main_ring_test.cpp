/*
 * Runs MainRing on a hand-made ring of four nodes or on generated rings, and checks where nodes
 * and bends land. The new shape shares its upper right corner with the box around the old ring, so
 * a test that needs this corner reads it before the run moves the nodes. Trees hanging from the
 * ring are measured along the outward direction at their ring node. The last tests cover the
 * reported extents, a refused spacing and the reading of types from settings and JSON.
 */
#include "tevrin/algorithms/main_ring.h"

#include "host/services/json_records.h"
#include "host/services/json_value.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrin/status_codes.h"

namespace tevrin::test {
namespace {

// The box around the ring has its upper right corner at (50, 20), so the default shape fills (0, 0) to there.
TestDiagram Diamond() {
  return TestDiagram({{"e", {50, 17}}, {"n", {40, 20}}, {"w", {30, 12}}, {"s", {41, 3}}}, "e>n w>n w>s s>e");
}

TEST(MainRing, SpreadsTheRingOverAnEllipse) {
  // The default 50 by 20 shape has its centre at (25, 10), and the nodes sit a quarter turn apart,
  // from e at the right through n at the top. A width of 0 and a height of -1 keep the size of the
  // ring's own box, 20 by 17, so the centre becomes (40, 11.5).
  const std::pair<Settings, Points> cases[] = {
      {{}, {{50, 10}, {25, 20}, {0, 10}, {25, 0}}},
      {{{"Width", 0.0}, {"Height", -1.0}}, {{50, 11.5}, {40, 20}, {30, 11.5}, {40, 3}}},
  };
  for (const auto& [settings, places] : cases) {
    TestDiagram diagram = Diamond();
    const host::Link& chord = diagram.AddLink("n", "s", {{38, 10}});
    ASSERT_EQ(diagram.Run(MakeAlgorithm("MainRing", settings)), S_OK);
    EXPECT_THAT(diagram.State().positions, ArePoints(places));
    EXPECT_TRUE(chord.vertices.empty());
  }
}

TEST(MainRing, SpreadsTheRingOverARectangleAndTurnsEveryLinkAtItsCorners_Mended) {
  const TestDiagram diagram = Diamond();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("MainRing", {{"MainRing type", 0}})), S_OK);
  // The outline is 140 long, so four nodes lie 35 apart, starting at the upper right corner. From
  // n at (15, 20), 15 to the left and 20 down lead to w at (0, 0), which is why their link bends
  // at (0, 20).
  EXPECT_THAT(diagram.State().positions, ArePoints({{50, 20}, {15, 20}, {0, 0}, {35, 0}}));
  // The link into the lower left corner does not turn there, but the one that closes the ring turns at the last.
  EXPECT_EQ(diagram.State().vertices, (std::vector<Points>{{}, {{0, 20}}, {}, {{50, 0}}}));
}

TEST(MainRing, ARingOfAnySizeRunsAlongItsRectangle_Mended) {
  for (int size = 2; size < 10; ++size) {
    SCOPED_TRACE(testing::Message() << size << " nodes");
    const TestDiagram diagram = ClosedRing(size);
    const WKSPoint corner = WKSEnvelope::Of(diagram.State().positions).UpperRight();
    ASSERT_EQ(diagram.Run(MakeAlgorithm("MainRing", {{"MainRing type", 0}})), S_OK);
    // Measures from the upper right corner, so a point of the shape has x from 0 to 50 and y from
    // 0 to 20, and lies on the outline when one of them is at its limit.
    const auto isOnOutline = [&](WKSPoint point) {
      const WKSPoint inside = corner - point;
      const bool isWithin =
          inside.x > -kSlack && inside.x < 50 + kSlack && inside.y > -kSlack && inside.y < 20 + kSlack;
      return isWithin && std::min({inside.x, 50 - inside.x, inside.y, 20 - inside.y}) < kSlack;
    };
    double length = 0;
    for (int i = 0; i < size; ++i) {
      const Points points = diagram.Link(i).Points();
      for (size_t j = 1; j < points.size(); ++j) {
        const WKSPoint start = points[j - 1];
        const WKSPoint end = points[j];
        EXPECT_LT(std::min(std::abs(end.x - start.x), std::abs(end.y - start.y)), kSlack) << "link " << i;
        // The midpoint catches a straight link that cuts through the inside, such as one from side
        // to side at half height, whose ends alone would pass.
        EXPECT_TRUE(isOnOutline(start) && isOnOutline((start + end) / 2) && isOnOutline(end)) << "link " << i;
        length += start.Distance(end);
      }
    }
    // The full outline is 2 * (50 + 20), so a side left open or run over twice shows up here.
    EXPECT_NEAR(length, 140, kSlack);
  }
}

// The way out of the default shape, at a point on it.
WKSPoint OutwardAt(WKSPoint point, const WKSEnvelope& shape, bool isEllipse) {
  const WKSPoint arm = point - shape.Centre();
  // The normal of an ellipse with half axes 25 and 10 follows (x / 25², y / 10²), not the arm from
  // the centre; the two agree only on the axes.
  if (isEllipse) return WKSPoint{arm.x / (25 * 25), arm.y / (10 * 10)}.Unit();
  // Gives a unit vector only for points on the outline. At a corner the first choice wins: an arm
  // of (25, 10) gives (0, 1), so trees there grow up or down, not sideways.
  return std::abs(arm.y) > 10 - kSlack ? WKSPoint{0, arm.y / 10} : WKSPoint{arm.x / 25, 0};
}

TEST(MainRing, EveryKindOfTreeGrowsOutwardAndKeepsItsNodesApart) {
  constexpr int kRingSize = 9;
  for (int variant = 0; variant < 10; ++variant) {
    const auto [treeType, ringType] = std::div(variant, 2);
    SCOPED_TRACE("tree type " + std::to_string(treeType) + ", ring type " + std::to_string(ringType));
    TestDiagram diagram = ClosedRing(kRingSize);
    const WKSPoint corner = WKSEnvelope::Of(diagram.State().positions).UpperRight();
    const WKSEnvelope shape = WKSEnvelope::Around(corner - WKSPoint{25, 10}, 50, 20);
    std::vector<int> roots = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> depths(kRingSize);
    // Seeding with the variant gives each combination its own trees, the same ones in every run.
    Random random(variant);
    for (int i = kRingSize; i < 150; ++i) {
      const int parent = random.Below(i);
      diagram.AddNode(NodeName(i), random.Within(40));
      // Odd nodes are linked from their parent and even ones to it, so the trees must form
      // whichever way a link points. One link per new node, after the nine of the ring, also makes
      // link i the one between node i and its parent.
      diagram.AddLink(NodeName(i % 2 ? parent : i), NodeName(i % 2 ? i : parent));
      roots.push_back(roots[parent]);
      depths.push_back(depths[parent] + 1);
    }
    ASSERT_EQ(diagram.Run(MakeAlgorithm("MainRing", {{"MainRing type", ringType}, {"Tree type", treeType}})), S_OK);

    const Points places = diagram.State().positions;
    const double levelStep = treeType == 4 ? 2.5 : 5;
    for (size_t i = kRingSize; i < places.size(); ++i) {
      const WKSPoint root = places[roots[i]];
      const WKSPoint outward = OutwardAt(root, shape, ringType == 1);
      EXPECT_NEAR((places[i] - root).Dot(outward), depths[i] * levelStep, kSlack);
      for (const WKSPoint bend : diagram.Link(i).vertices) {
        // Links bend halfway between two levels. With a step of 5, a node at depth 2 is 10 out and
        // the bends of its link are 7.5 out.
        EXPECT_NEAR((bend - root).Dot(outward), (depths[i] - 0.5) * levelStep, kSlack);
      }
      // Only nodes of the same tree, its ring node included, must keep apart; trees of different
      // ring nodes may overlap.
      for (size_t j = 0; j < i; ++j) EXPECT_TRUE(roots[i] != roots[j] || places[i].Distance(places[j]) > 1);
    }
  }
}

TEST(MainRing, ALockedLinkEndsATreeButNotTheRing) {
  TestDiagram diagram = Diamond();
  diagram.AddNode("near", {44, 30});
  diagram.AddNode("far", {70, 70});
  diagram.AddLink("e", "near");
  host::Link& locked = diagram.AddLink("near", "far", {{60, 90}});
  diagram.Link(0).vertices = {{47, 19}};
  diagram.Link(0).selected = locked.selected = true;
  const Settings settings = {{"Lock links", true}, {"Tree type", 3}, {"Horizontal step", 7.0}};
  ASSERT_EQ(diagram.Run(MakeAlgorithm("MainRing", settings)), S_OK);
  // near lands 7, the horizontal step, outward from e. The locked link stops the tree there, so
  // far keeps its place and the link its bend. Link 0 is selected too, but as part of the ring it
  // is still straightened.
  EXPECT_THAT(diagram.State().positions, ArePoints({{50, 10}, {25, 20}, {0, 10}, {25, 0}, {57, 10}, {70, 70}}));
  EXPECT_TRUE(diagram.Link(0).vertices.empty());
  EXPECT_THAT(locked.vertices, ArePoints({{60, 90}}));
}

TEST(MainRing, APartWithoutARingIsStraightenedOnlyBesideOneWithARing) {
  TestDiagram diagram = Diamond();
  const host::Link& apart = diagram.AddPath({{0, 50}, {5, 55}, {10, 50}});
  // Hiding one link of the diamond opens its ring. With no ring left, the run still succeeds but
  // changes nothing, not even the bend of the separate path.
  diagram.Link(0).displayed = false;
  const Snapshot before = diagram.State();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("MainRing")), S_OK);
  EXPECT_EQ(diagram.State(), before);

  diagram.Link(0).displayed = true;
  ASSERT_EQ(diagram.Run(MakeAlgorithm("MainRing")), S_OK);
  EXPECT_THAT(apart.Points(), ArePoints({{0, 50}, {10, 50}}));
}

TEST(MainRing, TheExtentAfterIsThatOfTheNewDrawing) {
  const auto algorithm = MakeAlgorithm("MainRing");
  ASSERT_EQ(Diamond().Run(algorithm), S_OK);
  const auto [before, after] = TouchedExtents(algorithm);
  EXPECT_EQ(before, (WKSEnvelope{30, 3, 50, 20}));
  // The ellipse touches all four sides of the default shape, so the box around the four moved
  // nodes is the whole shape.
  EXPECT_THAT((Points{after.LowerLeft(), after.UpperRight()}), ArePoints({{0, 0}, {50, 20}}));
}

TEST(MainRing, ASpacingBelowTheToleranceIsRefused) {
  // The diamond has no trees, yet a step that only they would use is enough to refuse the run.
  EXPECT_EQ(Diamond().Run(MakeAlgorithm("MainRing", {{"Vertical step", 0.009}})), kWarningSpacingTooSmall);
}

TEST(MainRing, EachFormReadsUnknownTypesInItsOwnWay) {
  const auto algorithm = MakeAlgorithm("MainRing", {{"MainRing type", 5}, {"Tree type", 7}});
  const auto types = [ring = Query<ITevrinAlgoMainRing>(algorithm)] {
    std::pair<RingType, RingTreeType> held;
    ring->GetRingType(&held.first);
    ring->GetTreeType(&held.second);
    return held;
  };
  EXPECT_EQ(types(), std::pair(RingType::Rectangle, RingTreeType::MainLineBothSides));

  const auto json = Query<ITevrinJSONParameters>(algorithm);
  // Starting from the records the algorithm writes itself keeps the list complete; only the values
  // of the ring type, at 0, and the tree type, at 3, are replaced.
  host::Json records =
      host::Json::parse(Query<host::IJsonText>(Fetch(json, &ITevrinJSONParameters::WriteJSONParameters))->ToText());
  // The order matters: the ring type starts as Rectangle, so each pass expects a change from the
  // one before, and a value that was ignored would be noticed. RectAngle is matched despite its
  // odd capitals. A tree type of -1 gives Smart here, whereas 7 gave MainLineBothSides through the
  // settings.
  for (const auto& [text, ringType] : {std::pair("", RingType::Ellipse), {"RectAngle", RingType::Rectangle}}) {
    records[0]["value"] = text;
    records[3]["value"] = -1;
    ASSERT_EQ(json->ReadJSONParameters(host::JsonRecordList::FromText(records.dump()).Get()), S_OK);
    EXPECT_EQ(types(), std::pair(ringType, RingTreeType::Smart));
  }
}

}  // namespace
}  // namespace tevrin::test
