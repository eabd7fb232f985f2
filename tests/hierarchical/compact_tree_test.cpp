/*
 * Checks exact positions and link vertices that CompactTree gives to small trees.
 */
#include "support/matchers.h"

namespace tevrin::test {
namespace {

TEST(CompactTree, SiblingsOfEqualDegreeStandInTheOrderOfTheirNames) {
  const TestDiagram diagram({{"root", {}}, {"b", {1, 1}}, {"a", {2, 2}}, {"C", {3, 3}}, {"alone", {7, 7}}},
                            "root>b root>a root>C");
  ASSERT_EQ(diagram.Run(MakeAlgorithm("CompactTree")), S_OK);
  // Capitals sort before small letters here: C, a, b run from y = 2 down to -2. The node without
  // links stays where it was.
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {2, -2}, {2, 0}, {2, 2}, {7, 7}}));
}

TEST(CompactTree, ALinkThatSkipsALayerKeepsItsLaneAndItsOwnDirection) {
  const TestDiagram diagram({{"a", {}}, {"b", {1, 1}}, {"c", {2, 2}}}, "a>b b>c c>a");
  ASSERT_EQ(diagram.Run(MakeAlgorithm("CompactTree")), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {2, 0}, {4, 0}}));
  // Listed from c back to a, passing b at y = -2.
  EXPECT_THAT(diagram.Link(2).vertices, ArePoints({{3, 0}, {2, -2}, {1, -2}}));
}

}  // namespace
}  // namespace tevrin::test
