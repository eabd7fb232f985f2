#include "support/matchers.h"

namespace tevrin::test {
namespace {

// The larger symbol has the diagonal 10.
TestDiagram Pair(double distance) {
  TestDiagram diagram({{"a", {0, 0}}, {"b", {distance, 0}}}, "a>b");
  diagram["b"].size = {6, 8};
  return diagram;
}

TEST(SpatialDispatch, ThePushFadesWithDistanceBetweenItsTwoLimits) {
  const struct {
    double distance;
    Settings settings;
    double strength;
  } cases[] = {{5, {}, 1},
               {1, {}, 2},
               {22.3, {}, 25 / (22.3 * 22.3)},
               {22.4, {}, 0},
               {100, {{"Minimum shift factor", 0.0}}, 0.0025},
               {10, {{"Attraction factor", 3.0}}, 0.125},
               {100, {{"Attraction factor", -2.0}}, 2},
               // So weak that it rounds to 0, which does not make the nodes coincident.
               {100, {{"Attraction factor", 500.0}, {"Minimum shift factor", 0.0}}, 0}};
  for (const auto& [distance, settings, strength] : cases) {
    SCOPED_TRACE(testing::Message() << distance << " apart, strength " << strength);
    const TestDiagram diagram = Pair(distance);
    diagram.Link(0).vertices = {{1, 3}};
    ASSERT_EQ(diagram.Run(MakeAlgorithm("SpatialDispatch", settings)), S_OK);
    const double move = distance * strength / 4;
    EXPECT_THAT(diagram.State().positions, ArePoints({{-move, 0}, {distance + move, 0}}));
    EXPECT_THAT(diagram.Link(0).vertices, ArePoints({{1, 3}}));
  }
}

TEST(SpatialDispatch, CoincidentNodesPartAtRandom) {
  const TestDiagram diagram = Pair(0);
  ASSERT_EQ(diagram.Run(MakeAlgorithm("SpatialDispatch")), S_OK);
  EXPECT_NE(diagram.At("a"), diagram.At("b"));
  EXPECT_THAT(diagram.At("a"), IsNear(-diagram.At("b")));
  EXPECT_TRUE(WKSEnvelope::Around({}, 10, 10).Contains(diagram.At("a")));
}

TEST(SpatialDispatch, UnselectedNodesPushButMoveOnlyWhenAskedAndContainersDoNeither) {
  for (const bool neighboursMove : {false, true}) {
    TestDiagram diagram = Pair(5);
    diagram["b"].selected = true;
    diagram.AddNode("c", {-0.5, 100});
    diagram.AddNode("d", {0, 100});
    host::Node& container = diagram.diagram->AddContainer(u"box", {5, 1}, {});
    container.selected = true;
    ASSERT_EQ(diagram.Run(MakeAlgorithm("SpatialDispatch", {{"Move unselected neighbor nodes", neighboursMove}})),
              S_OK);
    EXPECT_THAT(diagram.State().positions,
                ArePoints({{neighboursMove ? -1.25 : 0, 0}, {6.25, 0}, {-0.5, 100}, {0, 100}, {5, 1}}));
  }
}

}  // namespace
}  // namespace tevrin::test
