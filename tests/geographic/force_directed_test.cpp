/*
 * Compares the force-directed layout with Simulated, a plain version of the same forces, and with
 * small cases worked out by hand. InTheBox builds diagrams without symbols that span 10 by 10, so
 * the algorithm's result and the plain one share a scale. The remaining tests cover rescaling,
 * chains under the filter, overflow and how counts are stored.
 */
#include "tevrin/algorithms/force_directed.h"

#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

// The simulation in its plainest form, in box units.
Points Simulated(Points at, const std::vector<std::tuple<int, int, double>>& springs, double idealLength) {
  // Pushes are summed for all nodes before any node moves, so the order of the nodes has no
  // influence. Nodes repel with the squared ideal length over their distance, and springs pull
  // with the squared distance over share times the ideal length. The longest step shrinks from 1
  // in the first round to 0.43 in the last.
  for (int i = 0; i < 20; ++i) {
    Points push(at.size());
    for (size_t a = 0; a < at.size(); ++a) {
      for (size_t b = 0; b < at.size(); ++b) {
        if (a != b) push[a] += (at[a] - at[b]) * (idealLength * idealLength / at[a].DistanceSquared(at[b]));
      }
    }
    for (const auto& [from, to, share] : springs) {
      const WKSPoint pull = (at[to] - at[from]) * (at[to].Distance(at[from]) / (share * idealLength));
      push[from] += pull;
      push[to] -= pull;
    }
    for (size_t a = 0; a < at.size(); ++a) at[a] += push[a].Unit() * std::min(push[a].Norm(), 1 - 0.03 * i);
  }
  // Each axis is stretched separately to 10, so the points must not all share an x or a y.
  const WKSEnvelope box = WKSEnvelope::Of(at);
  for (WKSPoint& p : at) p = {(p.x - box.xMin) * 10 / box.Width(), (p.y - box.yMin) * 10 / box.Height()};
  return at;
}

// Without symbols and spanning 10 by 10, so that map units are box units.
TestDiagram InTheBox(const Points& places, const std::vector<std::tuple<int, int, double>>& links) {
  // The places must run from 0 to 10 on both axes. The share of a link is used by Simulated alone.
  TestDiagram diagram;
  for (int i = 0; i < std::ssize(places); ++i) diagram.AddNode(NodeName(i), places[i]).size.reset();
  for (const auto& [from, to, share] : links) diagram.AddLink(NodeName(from), NodeName(to));
  return diagram;
}

TEST(ForceDirected, FollowsTheForces) {
  const Points places = {{0, 0}, {10, 10}, {3, 1}, {4, 7}, {8, 2}, {5, 5}, {1, 9}, {9, 6}, {6, 3}, {2, 4}, {7, 8}};
  const std::vector<std::tuple<int, int, double>> links = {{0, 2, 1}, {2, 8, 1},  {8, 4, 1},  {8, 5, 1}, {5, 3, 1},
                                                           {3, 6, 1}, {5, 10, 1}, {10, 1, 1}, {7, 10, 1}};
  const TestDiagram diagram = InTheBox(places, links);
  ASSERT_EQ(diagram.Run(MakeAlgorithm("ForceDirected", {{"Repel Factor", 0.5}})), S_OK);
  // The ideal length is the repel factor times the root of the area per node: 0.5 * sqrt(100 /
  // 11), about 1.51.
  EXPECT_THAT(diagram.State().positions, ArePoints(Simulated(places, links, 0.5 * std::sqrt(100.0 / 11))));
}

TEST(ForceDirected, FilterSimulatesEveryNodeOfAClosedChain) {
  const Points places = {{0, 0}, {10, 10}, {7, 1}, {2, 6}};
  constexpr double kShare = 0.5883;
  using Links = std::vector<std::tuple<int, int, double>>;
  for (const Links& links : {Links{{0, 1, kShare}, {0, 2, kShare}, {2, 3, kShare}, {3, 0, kShare}},
                             Links{{0, 1, kShare}, {1, 2, kShare}, {2, 3, kShare}, {3, 0, kShare}}}) {
    const TestDiagram diagram = InTheBox(places, links);
    ASSERT_EQ(diagram.Run(MakeAlgorithm("ForceDirected", {{"Filter", true}})), S_OK);
    // Four nodes on an area of 100 give sqrt(100 / 4) = 5.
    EXPECT_THAT(diagram.State().positions, ArePoints(Simulated(places, links, 5)));
  }
}

TEST(ForceDirected, FilterSpreadsAChainEvenlyAndStraightensItsLinks) {
  TestDiagram diagram({{"a", {0.5, 0.5}}, {"m1", {1, 5}}, {"m2", {2, 2}}, {"b", {8.5, 5.5}}}, "a>m1 m2>m1");
  diagram.AddLink("m2", "b", {{4, 4}});
  ASSERT_EQ(diagram.Run(MakeAlgorithm("ForceDirected", {{"Filter", true}})), S_OK);
  // With their symbols the nodes cover (0, 0) to (9, 6). The ends go to its corners, and "m1" and
  // "m2" to the thirds between them in chain order.
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {3, 2}, {6, 4}, {9, 6}}));
  EXPECT_TRUE(diagram.Link(2).vertices.empty());
}

TEST(ForceDirected, WithoutForcesOnlyRescalesOntoTheFormerExtent) {
  for (const Setting& setting : {Setting("Number of iterations", 0), Setting("Repel Factor", 0.0)}) {
    const TestDiagram diagram({{"a", {0, 3}}, {"b", {1, 3}}, {"c", {4, 3}}}, "a>b b>c");
    ASSERT_EQ(diagram.Run(MakeAlgorithm("ForceDirected", {setting})), S_OK);
    // The extent with symbols runs from -0.5 to 4.5, so the former width of 4 is stretched to 5
    // and "b" lands at -0.5 + 5 / 4. The nodes have no height to stretch, and y stays 3.
    EXPECT_THAT(diagram.State().positions, ArePoints({{-0.5, 3}, {0.75, 3}, {4.5, 3}}));
  }
}

TEST(ForceDirected, AResultThatOverflowsIsNotWritten) {
  const TestDiagram diagram = Star(5);
  const Snapshot before = diagram.State();
  // The square of 1e200 is beyond the range of a double. The run has to fail before it writes a
  // position.
  EXPECT_EQ(diagram.Run(MakeAlgorithm("ForceDirected", {{"Repel Factor", 1e200}})), E_FAIL);
  EXPECT_EQ(diagram.State(), before);
}

TEST(ForceDirected, OnlyTheAccessorsClampTheCounts) {
  const auto algorithm = MakeAlgorithm("ForceDirected", {{"Number of iterations", -4}});
  const auto accessor = Query<ITevrinAlgoForceDirected>(algorithm);
  int32_t value = 0;
  accessor->GetNumberOfIterations(&value);
  EXPECT_EQ(value, -4);
  accessor->PutNumberOfIterations(-4);
  accessor->PutDegreeOfFreedom(0);
  // The accessor raises -4 and 0 to 1, and the degree of freedom shows up under "Layout type".
  EXPECT_EQ(*ParametersOf(algorithm).Find(u"Number of iterations"), Variant(1));
  EXPECT_EQ(*ParametersOf(algorithm).Find(u"Layout type"), Variant(1));
}

}  // namespace
}  // namespace tevrin::test
