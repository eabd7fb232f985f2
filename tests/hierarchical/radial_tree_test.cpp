/*
 * Runs the radial tree layout on a five-node tree and checks each place against angles worked out
 * from leaf counts and ring radii.
 */
#include "framework/angles.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

WKSPoint Polar(double radius, double degrees) { return Turn({}, ToRadians(degrees))({radius, 0}); }

TEST(RadialTree, WedgesFollowTheLeavesAndStayBeyondTheTangent) {
  for (const double factor : {1.0, 0.5}) {
    TestDiagram diagram({{"a", {}}, {"b", {1, 1}}, {"c", {2, 2}}, {"d", {3, 3}}, {"e", {4, 4}}}, "a>b c>a b>d");
    diagram.AddLink("b", "e", {{9, 9}});
    ASSERT_EQ(diagram.Run(MakeAlgorithm("RadialTree", {{"Radius factor", factor}})), S_OK);
    const double outer = 5 + 5 * factor;
    // b holds two of the three leaves, so its wedge is 240 degrees wide with its middle at 120.
    // With factor 1, acos(5 / 10) is 60 degrees and the spread 30.
    const double spread = ToDegrees(std::acos(5 / outer)) / 2;
    EXPECT_THAT(diagram.State().positions,
                ArePoints({{}, Polar(5, 120), Polar(5, 300), Polar(outer, 120 - spread), Polar(outer, 120 + spread)}));
    EXPECT_THAT(diagram.Link(3).vertices, testing::IsEmpty());
  }
}

}  // namespace
}  // namespace tevrin::test
