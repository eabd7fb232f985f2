/*
 * Tests the SpatialDispatch algorithm and the search for near pairs behind it. The first tests run
 * the algorithm on two nodes, or a few more, and check how far they push each other apart and
 * which of them may move. The last one feeds random particles to NearPairs and demands the same
 * pairs, in the same order, as a plain comparison of all pairs.
 */
#include "geographic/spatial_dispatch/near_pairs.h"

#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

// The larger symbol has the diagonal 10.
TestDiagram Pair(double distance) {
  TestDiagram diagram({{"a", {0, 0}}, {"b", {distance, 0}}}, "a>b");
  diagram["b"].size = {6, 8};
  return diagram;
}

TEST(SpatialDispatch, ThePushFadesWithDistanceBetweenItsTwoLimits) {
  // The expected strengths fit (5 / distance) to the power of the attraction factor, 5 being half
  // the diagonal and 2 the factor where none is set. They are capped at 2 and drop to 0 below
  // 0.05: 25 / 22.3² is 0.0503 and still counts, 25 / 22.4² is 0.0498 and does not. A factor of -2
  // at distance 100 would give 400, hence the cap.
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
  // The direction is random, so the test can rely on the symmetry alone: both nodes move equally
  // far from the origin, in opposite directions.
  EXPECT_THAT(diagram.At("a"), IsNear(-diagram.At("b")));
  EXPECT_TRUE(WKSEnvelope::Around({}, 10, 10).Contains(diagram.At("a")));
}

TEST(SpatialDispatch, UnselectedNodesPushButMoveOnlyWhenAskedAndContainersDoNeither) {
  for (const bool neighboursMove : {false, true}) {
    TestDiagram diagram = Pair(5);
    diagram["b"].selected = true;
    // c and d are half a unit apart but both unselected, so they stay even when neighbours may
    // move. The container is selected and one unit from b, yet it must neither move nor add to the
    // 1.25 that a pushes b.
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

// Places and sizes of every sort: spread out, in tight crowds, on a lattice as far apart as the reach, here and far
// away, on a line, very large or very small, without a number, and sizes over many scales with a few far larger than
// the rest.
std::vector<Particle> RandomParticles(Random& random) {
  constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  const int count = random.Below(4) == 0 ? random.Below(40) : 40 + random.Below(400);
  // Sizes are scaled by the square of this, so the proportions stay while the squares leave the
  // normal range: at 1e-160 they are near the smallest double, and at 1e300 they overflow to
  // infinity.
  const double scale = std::array{1.0, 1e-160, 1e300, 1e6}[random.Below(4)];
  const int placing = random.Below(6);
  const WKSPoint shift = random.Within(1e6);
  const int sizing = random.Below(4);
  std::vector<WKSPoint> crowds(1 + random.Below(5));
  for (WKSPoint& centre : crowds) centre = random.Within(50);
  std::vector<Particle> particles;
  for (int i = 0; i < count; ++i) {
    WKSPoint position;
    switch (placing) {
      case 0:
        position = random.Within(100);
        break;
      case 1:
        position = crowds[random.Below(crowds.size())] + random.Within(random.Below(3) * 0.5);
        break;
      case 2:
        // With steps of 2 and a squared diagonal of 4, distances fall exactly on the limit: one
        // step gives 4 at reach 1, and 4 across by 2 up gives 20 at reach 5.
        position = WKSPoint{2.0 * random.Below(12), 2.0 * random.Below(12)};
        break;
      case 3:
        position = {random.Between(-100, 100), 7};
        break;
      case 4:
        position = shift + WKSPoint{2.0 * random.Below(12), 2.0 * random.Below(12)};
        break;
      default:
        position = crowds[random.Below(crowds.size())];
        break;
    }
    double diagonalSquared;
    switch (sizing) {
      case 0:
        diagonalSquared = 4;
        break;
      case 1:
        diagonalSquared = std::pow(10.0, random.Between(-3, 3));
        break;
      case 2:
        diagonalSquared = random.Below(3) * 2.0;
        break;
      default:
        diagonalSquared = random.Below(20) == 0 ? 1e4 : random.Between(0, 2);
        break;
    }
    particles.push_back({position * scale, diagonalSquared * scale * scale});
    if (random.Below(60) == 0)
      particles.back().position.y = std::array{kNoNumber, kEndless, -kEndless}[random.Below(3)];
    if (random.Below(60) == 0) particles.back().diagonalSquared = std::array{kNoNumber, kEndless}[random.Below(2)];
  }
  return particles;
}

TEST(SpatialDispatch, TheGridFindsTheSameNearPairsAsWeighingEveryPair) {
  const double reaches[] = {
      5, 1, 0, 1e-300, 1e300, -1, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  Random random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const std::vector<Particle> particles = RandomParticles(random);
    const double reach = random.Below(2) ? reaches[random.Below(std::size(reaches))] : random.Between(0, 30);
    NearPairs near(particles, reach);
    for (size_t a = 0; a < particles.size(); ++a) {
      std::vector<int32_t> expected;
      for (size_t b = a + 1; b < particles.size(); ++b) {
        const WKSPoint offset = particles[b].position - particles[a].position;
        // Negated so that a comparison with no number counts as near, for instance an infinite
        // reach times a diagonal of 0. The order of the arguments matters too: std::max returns
        // its first one when either is no number.
        if (!(offset.NormSquared() > reach * std::max(particles[a].diagonalSquared, particles[b].diagonalSquared)))
          expected.push_back(static_cast<int32_t>(b));
      }
      std::vector<int32_t> found;
      // After may offer candidates that are too far apart, which AreNear then drops, but it must
      // miss none, repeat none and give them in ascending order, as the lists are compared element
      // by element.
      for (const int32_t b : near.After(static_cast<int32_t>(a)))
        if (NearPairs::AreNear(particles[a], particles[b], reach)) found.push_back(b);
      ASSERT_EQ(found, expected) << "trial " << trial << ", reach " << reach << ", particle " << a << " of "
                                 << particles.size();
    }
  }
}

}  // namespace
}  // namespace tevrin::test
