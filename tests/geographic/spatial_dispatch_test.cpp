#include <limits>
#include <random>
#include <tuple>

#include "geographic/near_partners.h"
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

// The partners that a node pushes, found a stretch of the list at a time, are those that the pair loop takes one by
// one, in the same order and with the same offsets: on a grid where many lie exactly at the reach, across stretches,
// and with a reach without limit, which takes every partner, also those of no diagonal.
TEST(SpatialDispatch, FindsTheNearPartnersThatThePairLoopTakes) {
  std::mt19937 random(7);
  const double reaches[] = {0.5, 1, 2, std::numeric_limits<double>::infinity()};
  for (int round = 0; round < 300; ++round) {
    std::vector<Particle> particles(random() % 700);
    for (Particle& particle : particles) {
      particle = {{static_cast<double>(random() % 9), static_cast<double>(random() % 9)},
                  static_cast<double>(random() % 5)};
    }
    const double reach = reaches[round % 4];
    for (size_t a = 0; a < particles.size(); a += 1 + random() % 50) {
      using Visit = std::tuple<size_t, double, double, double>;
      std::vector<Visit> expected;
      for (size_t b = a + 1; b < particles.size(); ++b) {
        const WKSPoint offset = particles[b].position - particles[a].position;
        const double diagonalSquared = std::max(particles[a].diagonalSquared, particles[b].diagonalSquared);
        if (offset.NormSquared() > reach * diagonalSquared) continue;
        expected.emplace_back(b, offset.x, offset.y, diagonalSquared);
      }
      std::vector<Visit> found;
      VisitNearPartners(particles, a + 1, particles[a], reach, [&](size_t b, WKSPoint offset, double diagonalSquared) {
        found.emplace_back(b, offset.x, offset.y, diagonalSquared);
      });
      ASSERT_EQ(found, expected) << "round " << round << ", node " << a;
    }
  }
}

}  // namespace
}  // namespace tevrin::test
