/*
 * Runs the RotateNodesAlongLinks algorithm on diagrams of a few nodes and compares the rotations
 * it leaves, in degrees, with values worked out by hand. The first two tests turn a node named hub
 * by the directions of its links. The others cover the offset, a node on a link that is later
 * reshaped, and when the algorithm is enabled.
 */
#include "framework/angles.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

// The remainder lies between -180 and 180, so angles a whole turn apart match, such as -35 and
// 325.
MATCHER_P(PointsAt, degrees, "") { return std::abs(std::remainder(arg - degrees, 360)) < kSlack; }

TEST(RotateNodesAlongLinks, LinesASymbolUpWithItsLinks) {
  struct Spoke {
    double degrees;
    bool leaves = true;
    FlowDirection flow = FlowDirection::Unknown;
  };
  const Settings byFlow = {{"Flow oriented", true}};
  // Without flow a pair shares one axis: 20 and 180 count as 20 and 0, hence 10, and the offset
  // makes it -35. By flow, a link arriving from 170 heads for 350, and with one leaving at 10 the
  // mean is 0, not 180.
  const struct {
    const char* what;
    std::vector<Spoke> spokes;
    Settings settings;
    double rotation;
  } cases[] = {
      {"no link keeps its rotation", {}, {{"Offset", 45.0}}, 7},
      {"one link", {{30, false}}, {}, 30},
      {"a bent run, with an offset", {{20}, {180, false}}, {{"Offset", -45.0}}, -35},
      {"the straightest pair", {{100}, {10}, {200}, {50}}, {}, 15},
      {"the flow arrives", {{30, false}}, byFlow, 210},
      {"the flow runs against the link", {{30, true, FlowDirection::AgainstLink}}, byFlow, 210},
      {"the flow bends through 0", {{170, false}, {10}}, byFlow, 0},
      {"the two that agree best", {{170, false}, {10}, {90}}, byFlow, 0},
  };
  for (const auto& [what, spokes, settings, rotation] : cases) {
    TestDiagram diagram({{"hub", {0, 0}}, {"far", {50, 77}}}, "hub>far hub>hub");
    // Neither this hidden link nor the one from hub to itself may count, or the first case would
    // not stay at 7.
    diagram.Link(0).displayed = false;
    diagram["hub"].rotation = 7;
    for (const auto& [degrees, leaves, flow] : spokes) {
      const Points bend = {Turn({}, ToRadians(degrees))({5, 0})};
      (leaves ? diagram.AddLink("hub", "far", bend) : diagram.AddLink("far", "hub", bend)).flowDirection = flow;
    }
    EXPECT_EQ(diagram.Run(MakeAlgorithm("RotateNodesAlongLinks", settings)), S_OK);
    EXPECT_THAT(diagram["hub"].rotation, PointsAt(rotation)) << what;
  }
}

// Links at 0, 135 and 225 degrees: the one at 0 makes as straight a run with either of the others.
TEST(RotateNodesAlongLinks, OfEquallyStraightPairsTheLastCounts) {
  // In this order the last such pair is 0 and 225, whose axes 0 and 45 give 22.5; reversed, it is
  // 135 and 0, and -45 and 0 give -22.5.
  const std::pair<Points, double> cases[] = {{{{1, 0}, {-3, 3}, {-3, -3}}, 22.5}, {{{-3, -3}, {-3, 3}, {1, 0}}, -22.5}};
  for (const auto& [ends, rotation] : cases) {
    TestDiagram diagram({{"hub", {0, 0}}});
    for (const WKSPoint end : ends) {
      const std::string name = "to " + std::to_string(diagram.diagram->Nodes().size());
      diagram.AddNode(name, end);
      diagram.AddLink("hub", name);
    }
    EXPECT_EQ(diagram.Run(MakeAlgorithm("RotateNodesAlongLinks")), S_OK);
    EXPECT_THAT(diagram["hub"].rotation, PointsAt(rotation)) << ends.front();
  }
}

TEST(RotateNodesAlongLinks, ANegativeOffsetAddsNoWholeTurn) {
  TestDiagram diagram({{"a", {0, 0}}, {"b", {0, 10}}}, "a>b");
  ASSERT_EQ(diagram.Run(MakeAlgorithm("RotateNodesAlongLinks", {{"Offset", -45.0}})), S_OK);
  // Compared as a plain number, since PointsAt would take 405 for 45.
  EXPECT_NEAR(diagram["a"].rotation, 45, kSlack);
}

TEST(RotateNodesAlongLinks, ANodeOnALinkFollowsItAlsoAfterAnEdit) {
  TestDiagram diagram;
  host::Link& link = diagram.AddPath({{0, 0}, {0, 10}, {10, 10}});
  const auto valves = MakeObject<host::ElementClass>(ElementType::NodeOnLink, diagram.diagram->reference.Get());
  host::NodeOnLink& valve = diagram.diagram->AddNodeOnLink(*valves, u"valve", link, 0.25);
  valve.rotation = 0;
  valve.selected = true;
  const auto algorithm = MakeAlgorithm("RotateNodesAlongLinks", {{"Automatically applied", true}});
  ASSERT_EQ(diagram.Run(algorithm), S_OK);
  EXPECT_THAT(*valve.rotation, PointsAt(90));
  EXPECT_EQ(link.from->rotation, 0);
  ASSERT_EQ(diagram.layer->ReshapeLink(link, {}), S_OK);
  EXPECT_THAT(*valve.rotation, PointsAt(45));
  EXPECT_THAT(link.to->rotation, PointsAt(225));
}

TEST(RotateNodesAlongLinks, IsEnabledWhereSymbolsTurn) {
  const TestDiagram diagram({{"a", {0, 0}}});
  for (const bool rotates : {true, false}) {
    diagram.layer->rotatesNodes = rotates;
    // 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, so both rounds fail unless the
    // call writes its answer.
    VARIANT_BOOL enabled = 1;
    EXPECT_EQ(MakeAlgorithm("RotateNodesAlongLinks")->IsEnabledFor(diagram.layer.Get(), &enabled), S_OK);
    EXPECT_EQ(enabled, ToVariantBool(rotates));
  }
}

}  // namespace
}  // namespace tevrin::test
