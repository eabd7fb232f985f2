/*
 * Checks how the linear dispatch layout spaces the nodes of a chain between its two fixed ends.
 * Bend gives a chain with corners, where spacing along the path and along the straight line
 * differ, and Spread reduces a chain on the x axis to a list of numbers for the spacing rules.
 * Later tests settle where a chain begins and ends: at branching nodes, at unselected links, or
 * nowhere in a ring. They also cover what becomes of leaves, self-loops and hidden nodes.
 */
#include "tevrin/algorithms/linear_dispatch.h"

#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

using testing::IsEmpty;

void Dispatch(const TestDiagram& diagram, const Settings& settings = {}) {
  EXPECT_EQ(diagram.Run(MakeAlgorithm("LinearDispatch", settings)), S_OK);
}

// Where the nodes of a chain along the x axis end up. Each symbol has the given diagonal, and 0.6 of it as its width.
std::vector<double> Spread(const std::vector<double>& places, const Settings& settings, double diagonal = 1) {
  TestDiagram diagram;
  for (int i = 0; i < std::ssize(places); ++i) {
    diagram.AddNode(NodeName(i), {places[i], 0}).size = diagonal * WKSPoint{0.6, 0.8};
    if (i > 0) diagram.AddLink(NodeName(i - 1), NodeName(i));
  }
  Dispatch(diagram, settings);
  std::vector<double> result;
  for (const WKSPoint position : diagram.State().positions) result.push_back(position.x);
  return result;
}

TestDiagram Bend() {
  TestDiagram diagram({{"a", {0, 0}}, {"b", {0, 1}}, {"c", {12, 5}}, {"d", {12, 0}}}, "a>b c>b c>d");
  // The link runs from "c" to "b", against the chain, so its bends are listed in that order too.
  diagram.Link(1).vertices = {{12, 6}, {7, 6}, {7, 9}, {3, 9}, {3, 6}, {0, 6}};
  return diagram;
}

TEST(LinearDispatch, SpacesEvenlyAlongThePathWhicheverWayItsLinksRun) {
  const TestDiagram diagram = Bend();
  Dispatch(diagram);
  // The path is 30 long, so "b" and "c" go to 10 and 20 along it, at (3, 7) and (8, 6). Corners
  // pass to whichever link now covers them: (0, 6) and (3, 6) come before "b" and move to the
  // first link, in its direction.
  EXPECT_THAT(diagram.Link(0).Points(), ArePoints({{0, 0}, {0, 6}, {3, 6}, {3, 7}}));
  EXPECT_THAT(diagram.Link(1).Points(), ArePoints({{8, 6}, {7, 6}, {7, 9}, {3, 9}, {3, 7}}));
  EXPECT_THAT(diagram.Link(2).Points(), ArePoints({{8, 6}, {12, 6}, {12, 0}}));
}

TEST(LinearDispatch, WithoutThePathSpacesAlongTheStraightLine) {
  const TestDiagram diagram = Bend();
  Dispatch(diagram, {{"Path preservation", false}});
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {4, 0}, {8, 0}, {12, 0}}));
  EXPECT_THAT(diagram.State().vertices, testing::Each(IsEmpty()));
}

TEST(LinearDispatch, SpacingRules) {
  const Setting minimum = {"Nodes movement", 2};
  const Setting repel = {"Nodes movement", 3};
  const Setting once = {"Number of iterations", 1};
  const Setting relative = {"Absolute parameters", false};
  const struct {
    const char* name;
    std::vector<double> places;
    Settings settings;
    double diagonal;
    std::vector<double> expected;
  } cases[] = {
      {"pushed on", {0, 1, 2, 9, 20}, {minimum}, 1, {0, 2, 4, 9, 20}},
      {"pulled back", {0, 5, 17, 19.5, 20}, {minimum}, 1, {0, 5, 16, 18, 20}},
      {"too short", {0, 1, 2, 4.5}, {minimum}, 1, {0, 1.5, 3, 4.5}},
      {"not off the chain", {0, 5, 5.1, 5.2, 5.3, 5.4, 12}, {minimum}, 1, {0, 2, 4, 6, 8, 10, 12}},
      {"nor in relative units", {0, 5, 5.1, 5.2, 5.3, 5.4, 12}, {minimum, relative}, 0.8, {0, 2, 4, 6, 8, 10, 12}},
      {"repelled", {0, 1, 11}, {repel, once}, 4, {0, 1.9, 11}},
      {"capped", {0, 1, 11}, {repel, once, {"Maximal shift", 0.5}}, 4, {0, 1.4, 11}},
      {"capped by width", {0, 0.1, 10.1}, {repel, once, relative, {"Maximal shift", 0.5}}, 4, {0, 2.4, 10.1}},
      {"no size, the longest step", {0, 1, 1, 11}, {repel, {"Attraction factor", -2.0}}, 0, {0, 1, 3, 11}},
      {"no size, a quarter of the gap", {0, 5, 11}, {repel, once, {"Attraction factor", 0.0}}, 0, {0, 4.75, 11}},
      {"on the chain's end", {0, 4, 4, 4}, {repel, {"Number of iterations", 0}}, 1, {0, 4, 4, 4}},
  };
  for (const auto& [name, places, settings, diagonal, expected] : cases) {
    // On a straight chain the path and the line between the ends are the same, so both modes must
    // agree.
    for (const bool preservePath : {true, false}) {
      Settings all = settings;
      all.emplace_back("Path preservation", preservePath);
      EXPECT_THAT(Spread(places, all, diagonal), testing::Pointwise(testing::DoubleNear(kSlack), expected)) << name;
    }
  }
}

TEST(LinearDispatch, RepulsionKeepsTheNodesInOrderOnTheChain) {
  // The symbols, with a diagonal of 3, are larger than the whole chain of 1.1, and some nodes
  // start on the same spot. Both invite a node to jump over its neighbour.
  for (const auto& places : {std::vector<double>{0, 0.8, 1.1, 1.1}, std::vector<double>{0, 0, 0.3, 1.1}}) {
    const auto spread = Spread(places, {{"Nodes movement", 3}, {"Path preservation", false}}, 3);
    EXPECT_TRUE(std::ranges::is_sorted(spread)) << testing::PrintToString(spread);
  }
}

TEST(LinearDispatch, ARingIsSpreadAlongItsPathOrLeftAsItIs) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {1, 0}}, {"c", {3, 0}}, {"d", {3, 3}}}, "a>b b>c c>d d>a");
  diagram.Link(3).vertices = {{0, 3}};
  const Snapshot before = diagram.State();
  Dispatch(diagram, {{"Path preservation", false}});
  // A ring starts and ends at the same node, so there is no straight line to spread it on.
  EXPECT_EQ(diagram.State(), before);
  Dispatch(diagram);
  // The way round, through the bend at (0, 3), is 12 long, which puts a node at every 3.
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {3, 0}, {3, 3}, {0, 3}}));
}

TEST(LinearDispatch, TheNearerLeafIsSetAsideAndMayFollowOrBePushedOut) {
  const Setting follow = {"Translate Leaf", true};
  const Setting expand = {"Move nodes with degree 1", true};
  // With "near" set aside, the chain runs from "a" to "far" over a length of 18, and "hub" moves
  // from 9 to 6. The leaf then stays, or follows by the same -3 together with its bend, or is
  // pushed out to a distance of 2, where the link becomes straight.
  const std::pair<Settings, Points> cases[] = {
      {{}, {{6, 0}, {8, 0.5}, {9, 1}}},
      {{follow}, {{6, 0}, {5, 0.5}, {6, 1}}},
      {{follow, expand}, {{6, 0}, {6, 2}}},
      {{follow, expand, {"Absolute parameters", false}}, {{6, 0}, {6, 2 * std::sqrt(2.0)}}},
  };
  for (const auto& [settings, expected] : cases) {
    const TestDiagram diagram({{"a", {-6, 0}}, {"b", {1, 0}}, {"hub", {9, 0}}, {"near", {9, 1}}, {"far", {12, 0}}},
                              "a>b b>hub hub>near hub>far");
    diagram.Link(2).vertices = {{8, 0.5}};
    Dispatch(diagram, settings);
    EXPECT_THAT(diagram.Link(2).Points(), ArePoints(expected));
    EXPECT_THAT(diagram.At("far"), IsAt(12, 0));
  }
}

TEST(LinearDispatch, AnUnselectedLinkEndsAChainUnlessOnlyTheSelectionCounts) {
  for (const bool onSelection : {false, true}) {
    const TestDiagram diagram({{"a", {0, 0}}, {"b", {1, 0}}, {"c", {4, 0}}, {"d", {9, 0}}, {"side", {4, 5}}},
                              "a>b b>c c>d c>side");
    for (const size_t link : {0, 1, 2}) diagram.Link(link).selected = true;
    Dispatch(diagram, {{"Compute nodes on selection", onSelection}});
    // The unselected link to "side" makes "c" a branching node, so "b" goes halfway to it. If that
    // link does not count, the chain reaches "d" and is divided at 3 and 6.
    EXPECT_THAT(diagram.At("b"), IsAt(onSelection ? 3 : 2, 0));
    EXPECT_THAT(diagram.At("c"), IsAt(onSelection ? 6 : 4, 0));
  }
}

TEST(LinearDispatch, AChainEndsAtANodeWithNoOtherFreeLink) {
  // "c" and "side" have two links each, of which one is selected.
  const TestDiagram diagram(
      {{"hub", {0, 0}}, {"b", {1, 0}}, {"c", {8, 0}}, {"d", {9, 0}}, {"side", {0, 5}}, {"top", {0, 9}}, {"x", {-1, 0}}},
      "hub>b b>c hub>side c>d side>top x>hub");
  for (const size_t link : {0, 1, 2}) diagram.Link(link).selected = true;
  Points expected = diagram.State().positions;
  // "b" is the one node that moves, to the middle between "hub" at 0 and "c" at 8.
  expected[1] = {4, 0};
  Dispatch(diagram);
  EXPECT_THAT(diagram.State().positions, ArePoints(expected));
}

TEST(LinearDispatch, ASelfLoopIsPartOfNoChain) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {1, 0}}, {"c", {8, 0}}}, "a>a a>b b>c c>c");
  diagram.Link(0).vertices = {{0, 5}, {-5, 5}};
  Dispatch(diagram);
  // If the loops counted, "a" and "c" would have more links than the end of a chain has. Here they
  // are plain ends, and "b" goes to the middle.
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {4, 0}, {8, 0}}));
  EXPECT_THAT(diagram.Link(0).vertices, ArePoints({{0, 5}, {-5, 5}}));
}

TEST(LinearDispatch, NodesThatWereNotGatheredNeverMove) {
  for (const char* hidden : {"hub", "near"}) {
    const TestDiagram diagram({{"a", {0, 0}}, {"hub", {9, 0}}, {"near", {9, 1}}, {"far", {12, 0}}, {"twig", {9, -2}}},
                              "a>hub hub>near hub>far hub>twig");
    diagram[hidden].displayed = false;
    const WKSPoint before = diagram.At(hidden);
    // Both leaf settings are on, since they are what would otherwise move "near".
    Dispatch(diagram, {{"Translate Leaf", true}, {"Move nodes with degree 1", true}});
    EXPECT_EQ(diagram.At(hidden), before) << hidden;
  }
}

TEST(LinearDispatch, SpreadsAChainBetweenBranchingNodesThatCarryLeaves) {
  const TestDiagram diagram({{"p", {0, 0}}, {"q", {10, 0}}, {"m", {1, 0}}, {"pLeaf", {-1, 0}}, {"qLeaf", {11, 0}}},
                            "p>m m>q p>q p>q p>pLeaf q>qLeaf");
  Dispatch(diagram);
  // Even with their leaves set aside, "p" and "q" have three links each and remain ends of the
  // chain, so "m" alone is centred.
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {10, 0}, {5, 0}, {-1, 0}, {11, 0}}));
}

TEST(LinearDispatch, AnUnknownPlacementFromTheAccessorKeepsTheProportions) {
  const auto algorithm = MakeAlgorithm("LinearDispatch", {{"Path preservation", false}, {"Nodes movement", 7}});
  const auto accessor = Query<ITevrinAlgoLinearDispatch>(algorithm);
  int32_t placement = 0;
  accessor->GetNodesPlacement(&placement);
  // A placement of 7 given by name reads back as 1, while the setter below lets the 7 through to
  // the run.
  EXPECT_EQ(placement, 1);

  accessor->PutNodesPlacement(7);
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {0, 3}}, {"c", {4, 0}}}, "a>b b>c");
  ASSERT_EQ(diagram.Run(algorithm), S_OK);
  // "b" lies 3 along a path of 3 + 5, and the same share of the straight line of 4 is 1.5.
  EXPECT_THAT(diagram.At("b"), IsAt(1.5, 0));
}

}  // namespace
}  // namespace tevrin::test
