/*
 * Runs the layout that draws links sharing a stretch as parallel lanes, and checks the geometry it
 * leaves behind. A test lists paths as points, turns them into a diagram, runs the algorithm on it
 * and reads the result back as lane heights, crossings, distances from the old route or a snapshot
 * of the whole state. Links keep the order of their paths, so an index means the same in both. The
 * first tests pin exact lanes on small figures; later ones cover settings, cancelling, failing
 * calls and allocations, size limits and random tangles. The tests share constants but no changing
 * state.
 */
#include "support/allocation_faults.h"
#include "support/host_faults.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrin/status_codes.h"
#include "tevrinlib/curve.h"

namespace tevrin::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Paths that end at the same point share a node, so 40 identical paths give just two nodes.
// Nothing is laid out yet, which lets a test change the diagram or take a snapshot first.
TestDiagram Drawn(const std::vector<Points>& paths) {
  TestDiagram diagram;
  for (const Points& path : paths) diagram.AddPath(path);
  return diagram;
}

ComPtr<ITevrinAlgorithm> SideBySide(double gap = 3, Settings more = {}) {
  // The defaults go in front, so that a setting of the same name in more comes after them. The
  // test with a spacing of 0.004 counts on the later entry being the one in force.
  more.insert(more.begin(), {{"Buffer width", 3.0}, {"Gap distance", gap}});
  return MakeAlgorithm("PartialOverlappingLinks", more);
}

TestDiagram LaidOut(const std::vector<Points>& paths, double gap = 3, const Settings& more = {}) {
  TestDiagram diagram = Drawn(paths);
  // A function that returns a value cannot use ASSERT, so a failed run is reported here and the
  // test goes on with whatever the diagram holds.
  EXPECT_EQ(diagram.Run(SideBySide(gap, more)), S_OK);
  return diagram;
}

Curve CurveOf(const Points& points) { return Curve(points, nullptr); }

// The height at which each link passes x.
std::vector<double> LanesAt(const TestDiagram& diagram, double x) {
  // Heights come in link order, not sorted. A link that does not reach x adds none and one that
  // passes x twice adds two, so lanes[i] belongs to link i only if the links before it cross x
  // once.
  std::vector<double> lanes;
  for (const auto& link : diagram.diagram->Links()) {
    const Points crossings = *CurveOf(link->Points()).CrossingsWith(CurveOf({{x, -1000}, {x, 1000}}));
    // Rounding to a millionth lets tests compare with plain equality: 1.4999999998 becomes 1.5.
    for (const WKSPoint crossing : crossings) lanes.push_back(std::round(crossing.y * 1e6) / 1e6);
  }
  return lanes;
}

bool Cross(const TestDiagram& diagram, size_t a, size_t b) {
  return *CurveOf(diagram.Link(a).Points()).Crosses(CurveOf(diagram.Link(b).Points()));
}

// How far a vertex of either line lies from the other line.
double Stray(const Points& a, const Points& b) {
  // Both directions are needed. Against a straight line from (0, 0) to (100, 0), a route with a
  // detour to height 30 has the line's two vertices on it, at distance 0; only the vertices of the
  // detour give 30.
  double farthest = 0;
  for (const WKSPoint p : a) farthest = std::max(farthest, CurveOf(b).ProjectPoint(p)->distance);
  for (const WKSPoint p : b) farthest = std::max(farthest, CurveOf(a).ProjectPoint(p)->distance);
  return farthest;
}

// The two forks run together up to x = 60 and then part, one to each side. Tests that sample at x
// = 25 or 30 measure within that shared stretch.
const Points kStraight = {{0, 0}, {100, 0}};
const Points kForkUp = {{0, 0}, {60, 0}, {100, 40}};
const Points kForkDown = {{0, 0}, {60, 0}, {100, -40}};

Points Backwards(const Points& points) { return {points.rbegin(), points.rend()}; }

TEST(PartialOverlappingLinks, IdenticalLinksLieExactlyOneGapApart) {
  for (const int count : {1, 2, 3, 4, 7, 40}) {
    std::vector<Points> paths;
    std::vector<double> lanes;
    for (int i = 0; i < count; ++i) {
      paths.push_back(i % 3 == 1 ? Backwards(kStraight) : kStraight);
      // Lanes are centred on the old line: three links give -2, 0 and 2, four give -3, -1, 1 and
      // 3. Every third link runs backwards, which must not change the spacing.
      lanes.push_back(2.0 * i - (count - 1));
    }
    const TestDiagram diagram = LaidOut(paths, 2);
    EXPECT_THAT(LanesAt(diagram, 50), testing::UnorderedElementsAreArray(lanes));
    EXPECT_THAT(diagram.State().positions, ArePoints(kStraight));
  }
}

TEST(PartialOverlappingLinks, LanesFollowTheBendsAndFanInAtTheNodes) {
  // With a gap of 4 the lanes lie 2 to either side. The left one turns at (48, 2) and the right
  // one at (52, -2), around the corner (50, 0), and both stop 3 short of the nodes.
  const Points elbow = {{0, 0}, {50, 0}, {50, 50}};
  EXPECT_THAT(LaidOut({elbow, elbow}, 4).State().vertices,
              UnorderedElementsAre(ArePoints({{3, 2}, {48, 2}, {48, 47}}), ArePoints({{3, -2}, {52, -2}, {52, 47}})));
}

TEST(PartialOverlappingLinks, ForkingLinksKeepTheirSidesWithoutCrossing) {
  // The three bits of variant reverse the upper link, reverse the lower link and put the upper one
  // first. Variant 2 gives the reversed lower link, then the upper one, so the first lane must lie
  // 3 below the second.
  for (int variant = 0; variant < 8; ++variant) {
    SCOPED_TRACE(variant);
    std::vector<Points> paths = {variant & 1 ? Backwards(kForkUp) : kForkUp,
                                 variant & 2 ? Backwards(kForkDown) : kForkDown};
    const bool upIsFirst = variant & 4;
    if (!upIsFirst) std::swap(paths[0], paths[1]);
    const TestDiagram diagram = LaidOut(paths);
    const std::vector<double> lanes = LanesAt(diagram, 30);
    EXPECT_NEAR(lanes[0] - lanes[1], upIsFirst ? 3 : -3, kSlack);
    EXPECT_FALSE(Cross(diagram, 0, 1));
  }
}

TEST(PartialOverlappingLinks, TheOrderIsTakenFromWhereTheLinksPartBeyondOtherCorridors) {
  // The third link ends halfway, which divides the stretch of the other two.
  for (const bool upIsFirst : {true, false}) {
    // The third link turns off at x = 30, so the first two share one stretch up to 30 and another
    // up to 60. Nothing in the first stretch tells their order; it has to come from the fork at
    // 60.
    const TestDiagram diagram =
        LaidOut({upIsFirst ? kForkUp : kForkDown, upIsFirst ? kForkDown : kForkUp, {{0, 0}, {30, 0}, {30, 40}}});
    EXPECT_FALSE(Cross(diagram, 0, 1) || Cross(diagram, 1, 2) || Cross(diagram, 0, 2));
  }
}

TEST(PartialOverlappingLinks, KeepsTheSidesThatLinksHaveWhenAskedTo) {
  // The link that lies higher turns down.
  const std::vector<Points> paths = {{{0, 1}, {60, 1}, {100, -40}}, {{0, -1}, {60, -1}, {100, 40}}};
  const std::vector<double> kept = LanesAt(LaidOut(paths, 3, {{"Keep relative left relations", true}}), 30);
  // Link 0 starts higher and stays 3 above, although it turns down later. Without the setting the
  // sign flips and it lies on the side to which it turns off.
  EXPECT_NEAR(kept[0] - kept[1], 3, kSlack);
  const std::vector<double> free = LanesAt(LaidOut(paths), 30);
  EXPECT_NEAR(free[0] - free[1], -3, kSlack);
}

TEST(PartialOverlappingLinks, ALinkThatPassesANodeLeavesItItsLane) {
  const TestDiagram diagram = LaidOut({kStraight, {{0, 0}, {50, 0}}, {{50, 0}, {100, 0}}});
  const std::vector<double> lanes = LanesAt(diagram, 25);
  EXPECT_THAT(lanes, UnorderedElementsAre(-1.5, 1.5));
  // At 25 the lanes are those of links 0 and 1, at 75 those of links 0 and 2. Equal lists
  // therefore mean that link 0 runs straight past the node, while the node itself moves onto the
  // lane of the links that end there.
  EXPECT_EQ(LanesAt(diagram, 75), lanes);
  EXPECT_THAT(diagram.Link(1).to->position, IsAt(50, lanes[1]));
}

TEST(PartialOverlappingLinks, ALinkThatGoesStraightOnKeepsItsLaneWhenAnotherTurnsOff) {
  const Points turning = {{0, 0}, {50, 0}, {50, 40}};
  for (const auto& paths : {std::vector{kStraight, turning}, std::vector{turning, Backwards(kStraight)}}) {
    const TestDiagram diagram = LaidOut(paths);
    // The straight link lies at -0.75, halfway between -1.5, the lower lane of a centred pair, and
    // 0, where a link alone would lie. The turning link is 3 above it, at 2.25.
    EXPECT_THAT(LanesAt(diagram, 25), UnorderedElementsAre(-0.75, 2.25));
    EXPECT_THAT(LanesAt(diagram, 75), ElementsAre(-0.75));
  }
}

TEST(PartialOverlappingLinks, LinksMayShareSeveralStretches) {
  const std::pair<const char*, Points> cases[] = {
      {"a wide detour", {{0, 0}, {30, 0}, {30, 30}, {70, 30}, {70, 0}, {100, 0}}},
      {"a detour that returns where it left", {{0, 0}, {48, 0}, {30, 40}, {70, 40}, {52, 0}, {100, 0}}},
  };
  for (const auto& [what, path] : cases) {
    for (const auto& paths : {std::vector{kStraight, path}, std::vector{Backwards(path), kStraight}}) {
      SCOPED_TRACE(what);
      const TestDiagram diagram = LaidOut(paths);
      // The points 15 and 85 lie on the first and the last shared stretch. Which link is on top is
      // left open, hence the absolute value.
      for (const double x : {15, 85}) EXPECT_NEAR(std::abs(LanesAt(diagram, x)[0] - LanesAt(diagram, x)[1]), 3, kSlack);
      // The detours reach 30 and 40 away from the straight line, so a limit of 5 shows a detour
      // that was flattened.
      for (size_t i = 0; i < 2; ++i) EXPECT_LT(Stray(diagram.Link(i).Points(), paths[i]), 5);
    }
  }
}

TEST(PartialOverlappingLinks, LeavesAloneWhatSharesNoStretch) {
  // The buffer width is 3, so parallels 3.5 apart do not count as shared. The links whose ends
  // both meet are 60 apart in the middle. Whole point lists are compared, so the nodes must stay
  // put as well.
  const std::pair<const char*, std::vector<Points>> cases[] = {
      {"crossing links", {kStraight, {{40, -50}, {60, 50}}}},
      {"links just too far apart", {kStraight, {{0, 3.5}, {100, 3.5}}}},
      {"short links", {{{0, 0}, {2, 0.5}, {4, 0}}, {{0, 0}, {2, 0.5}, {4, 0}}}},
      {"links whose other ends meet too", {{{0, 0}, {50, 30}, {100, 0}}, {{0, 0}, {50, -30}, {100, 0}}}},
      {"a short cut and a long way round", {{{0, 0}, {6, 0}}, {{0, 0}, {-10, 40}, {16, 40}, {6, 0}}}},
      {"self loops", {{{0, 0}, {50, 0}, {50, 9}, {0, 0}}, {{0, 0}, {50, 0}, {50, 9}, {0, 0}}}},
  };
  for (const auto& [what, paths] : cases) {
    const TestDiagram diagram = LaidOut(paths);
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_THAT(diagram.Link(i).Points(), ArePoints(paths[i])) << what;
  }
}

TEST(PartialOverlappingLinks, AShortLinkKeepsItsVerticesAndFollowsItsNode) {
  const TestDiagram diagram = LaidOut({{{0, 0}, {50, 0}}, kStraight, {{50, 0}, {51, 2}, {50, 4}}});
  EXPECT_THAT(diagram.Link(2).Points(), ElementsAre(IsAt(50, LanesAt(diagram, 25)[0]), IsAt(51, 2), IsAt(50, 4)));
  // Makes sure that the node moved at all; otherwise the check above would also pass on a layout
  // that did nothing.
  EXPECT_NE(diagram.Link(2).from->position.y, 0);
}

TEST(PartialOverlappingLinks, LinksKeepTheirRoutesInAwkwardPlaces) {
  const Points horseshoe = {{0, 0}, {40, 0}, {40, 40}, {-40, 40}, {-40, 0}};
  const struct {
    const char* what;
    std::vector<Points> paths;
    double gap;
    double slack;
  } cases[] = {
      {"a node on the tangent of the other end", {horseshoe, horseshoe}, 3, 3},
      {"a link that passes its own node again",
       {{{47, 98}, {8, 49}, {49.5, 95.7}, {60, 4}}, {{95, 101}, {47, 98}}},
       0.5,
       3},
      {"a node that moves towards the far end of a link that bends back",
       {{{-2.1, 10}, {-17.8, 9.7}, {-15.7, -1.2}, {0, 0}}, {{0, 0}, {-0.3, 5.4}, {13.3, 7.7}}, {{0, 0}, {1.5, -8.6}}},
       1.5,
       6},
      {"a link that comes back to cross its neighbour",
       {{{33, 12}, {20, 63}, {56, 75}, {62, 33}}, {{62, 33}, {20, 63}, {79, 31}}},
       2,
       3},
      {"shared stretches in another order on each link",
       {{{0, 0}, {130, 0}}, {{80, -30}, {80, 0}, {110, 0}, {110, 30}, {10, 30}, {10, 0}, {50, 0}, {50, -30}}},
       3,
       3},
      {"a comparison that comes round to its own corridor",
       {{{1, 80}, {10, 39}}, {{22, 73}, {7, 43}}, {{22, 73}, {10, 39}, {7, 43}, {26, 3}}},
       2,
       4},
      {"a corridor between the groups that its own pairing would merge",
       {{{9, 81}, {65, 68}}, {{68, 66}, {45, 69}, {65, 68}, {67, 84}}},
       2,
       4},
      {"a short link beside the hairpin of a long one, which ends where the short one starts",
       {{{1, 91}, {38, 70}}, {{39, 56}, {65, 28}}, {{38, 70}, {94, 37}, {91.76, 36.66}, {1, 91}, {52, 31}}},
       3,
       5},
      {"a corridor with both ends at one group",
       {{{85, 18}, {70, 37}, {59, 7}, {63, 37}, {20, 81}}, {{63, 37}, {65, 24}, {70, 37}, {59, 7}, {2, 30}}},
       2,
       14},
  };
  for (const auto& [what, paths, gap, slack] : cases) {
    // Generalizing would drop vertices that lie on a straight line, and a two-point link that was
    // laid out would then look untouched. With it off, such a link gains inner vertices, and
    // unchanged ones mean that the layout gave it up.
    const TestDiagram diagram = LaidOut(paths, gap, {{"Generalize resulting geometries", false}});
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_LT(Stray(diagram.Link(i).Points(), paths[i]), slack) << what;
      EXPECT_NE(VerticesOf(diagram.Link(i)), Points(paths[i].begin() + 1, paths[i].end() - 1)) << "given up: " << what;
    }
  }
}

TEST(PartialOverlappingLinks, ALinkThatWouldLoseItsRouteKeepsItsVertices) {
  // The ends lie 1 apart, less than the gap of 2, while the route between them runs far out and
  // back. Its two inner vertices must come out exactly as they went in.
  const Points nearlyARing = {{192, 176}, {97, 28}, {90, 33}, {192, 177}};
  EXPECT_THAT(LaidOut({{{84, 70}, {183, 161}}, nearlyARing}, 2).Link(1).vertices, ArePoints({{97, 28}, {90, 33}}));
}

TEST(PartialOverlappingLinks, GeneralizesTheResultUnlessToldNotTo) {
  EXPECT_THAT(LaidOut({kStraight}).Link(0).vertices, testing::IsEmpty());
  // A single link keeps its own line, so the gap of 4 has no effect; the two vertices lie one
  // buffer width of 3 from either node.
  EXPECT_THAT(LaidOut({kStraight}, 4, {{"Generalize resulting geometries", false}}).Link(0).vertices,
              ArePoints({{3, 0}, {97, 0}}));
}

TEST(PartialOverlappingLinks, TakesTheSelectedLinksOrElseAllDisplayedOnes) {
  const auto lanesAfter = [](auto change) {
    const TestDiagram diagram = Drawn({kStraight, kStraight, kStraight});
    change(diagram);
    EXPECT_EQ(diagram.Run(SideBySide(2)), S_OK);
    std::vector<double> lanes = LanesAt(diagram, 50);
    std::ranges::sort(lanes);
    return lanes;
  };
  // Two lanes lie at -1 and 1, and the link left out stays at 0. Three lanes would give -2, 0 and
  // 2, so the numbers tell how many links took part.
  EXPECT_THAT(lanesAfter([](auto& d) { d.Link(0).selected = d.Link(2).selected = true; }), ElementsAre(-1, 0, 1));
  EXPECT_THAT(lanesAfter([](auto& d) { d.Link(1).displayed = false; }), ElementsAre(-1, 0, 1));
  // The one selected link has a host link and does not count as a selection, so all three
  // displayed links are laid out.
  EXPECT_THAT(lanesAfter([](auto& d) {
                d.Link(1).selected = true;
                d.Link(1).hostLink = &d.Link(0);
              }),
              ElementsAre(-2, 0, 2));
  // The three links share both nodes, so hiding these takes every link out of the layout.
  EXPECT_THAT(lanesAfter([](auto& d) { d.Link(0).from->displayed = d.Link(0).to->displayed = false; }),
              ElementsAre(0, 0, 0));
}

TEST(PartialOverlappingLinks, MeasuresInTheReferenceOfTheDiagram) {
  const TestDiagram diagram = Drawn({kStraight, {{0, 0}, {50, 0}}});
  const auto coarse = host::MakeSpatialReference({.scale = 2, .shift = {500, 70}});
  diagram.diagram->nodeClass->reference = diagram.diagram->linkClass->reference = coarse;
  ASSERT_EQ(diagram.Run(SideBySide(4)), S_OK);
  const std::vector<double> lanes = LanesAt(diagram, 25);
  // A gap of 4 in the diagram's reference is 2 in the coordinates of classes whose reference has a
  // scale of 2.
  EXPECT_THAT(std::abs(lanes[0] - lanes[1]), DoubleNear(2, kSlack));
  EXPECT_THAT(diagram.Link(1).to->position, IsAt(50, lanes[1]));
}

TEST(PartialOverlappingLinks, RefusesASpacingThatTheReferenceCannotHold) {
  for (const char* name : {"Buffer width", "Gap distance"}) {
    const TestDiagram diagram = Drawn({kStraight, kStraight});
    // The small value replaces one default at a time, so either spacing alone must be enough for
    // the warning, and the links stay where they were.
    EXPECT_EQ(diagram.Run(SideBySide(3, {{name, 0.004}})), kWarningSpacingTooSmall);
    EXPECT_THAT(LanesAt(diagram, 50), ElementsAre(0, 0));
  }
}

TEST(PartialOverlappingLinks, ACancelChangesNothingUntilTheLayoutIsBeingWritten) {
  const std::vector<Points> paths = {kForkUp, kForkDown, kForkUp};
  const Snapshot before = Drawn(paths).State();
  const Snapshot finished = LaidOut(paths).State();
  int partlyWritten = 0;
  for (int polls = 0;; ++polls) {
    const TestDiagram diagram = Drawn(paths);
    const auto cancel = MakeObject<CancelAfter>(polls);
    ASSERT_EQ(diagram.Run(SideBySide(), cancel.Get()), S_OK);
    // The cancel comes one poll later on each round. Once a run ends before it fires, every poll
    // has had its turn.
    if (!cancel->Fired()) break;
    const Snapshot after = diagram.State();
    partlyWritten += after != before;
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_THAT(after.vertices[i], testing::AnyOf(before.vertices[i], finished.vertices[i]));
    }
  }
  // A count of zero would mean that no cancel fell into the writing, and the checks above would
  // have proved little.
  EXPECT_THAT(partlyWritten, testing::AllOf(testing::Gt(0), testing::Lt(6))) << "three nodes and three links";
}

TEST(PartialOverlappingLinks, NoRouteIsLostWhenTheHostOrTheHeapFails) {
  const std::vector<Points> paths = {kForkUp, Backwards(kForkDown)};
  const auto algorithm = SideBySide();
  for (long n = 0;; ++n) {
    const TestDiagram diagram = Drawn(paths);
    {
      // The diagram and the algorithm are made before this object and the routes are checked after
      // its scope ends, so only allocations during the run can fail. The status is ignored, as the
      // routes must hold either way.
      const FailAllocation failure(n);
      diagram.Run(algorithm);
      if (!failure.Fired()) break;
    }
    for (size_t i = 0; i < paths.size(); ++i) ASSERT_LT(Stray(diagram.Link(i).Points(), paths[i]), 5) << n;
  }
}

TEST(PartialOverlappingLinks, AHostFailureIsReportedAndLeavesEachElementAsItWasOrAsLaidOut_Mended) {
  // The nodes of the forks move, and so the failures come at every stage.
  const std::vector<Points> paths = {kForkUp, Backwards(kForkDown), {{0, 0}, {60, 0}}};
  const Snapshot before = Drawn(paths).State();
  const Snapshot laidOut = LaidOut(paths).State();
  // Without nodes that move, failures while positions are written would go untested.
  ASSERT_NE(laidOut.positions, before.positions);
  const auto algorithm = SideBySide();
  HostFaults faults(Drawn(paths));
  int reported = 0;
  int partlyWritten = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    const TestDiagram diagram = Drawn(paths);
    HRESULT status = S_OK;
    if (!faults.FailCall(n, [&] { status = diagram.Run(algorithm); })) break;
    const Snapshot after = diagram.State();
    if (status == S_OK) {
      // A run may succeed in spite of a failed call, but then its result must be the full layout.
      EXPECT_EQ(after, laidOut) << "a failure that made a difference passed unseen";
      continue;
    }
    ++reported;
    EXPECT_EQ(status, E_FAIL);
    for (size_t i = 0; i < before.positions.size(); ++i) {
      EXPECT_THAT(after.positions[i], testing::AnyOf(before.positions[i], laidOut.positions[i])) << "node " << i;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_THAT(after.vertices[i], testing::AnyOf(before.vertices[i], laidOut.vertices[i])) << "link " << i;
    }
    partlyWritten += after != before && after != laidOut;
  }
  // Guards against a loop that stops early and passes with hardly a failure tried.
  EXPECT_GT(reported, 100);
  EXPECT_GT(partlyWritten, 0) << "no failure while the layout was being written";
}

// Sorting out a hub takes time with nearly the cube of its links: hours at 20,000. Beyond 2,000 links they stay as they
// are, so that a run always ends.
TEST(PartialOverlappingLinks, TheLinksOfAnOvercrowdedNodeAreLeftAsTheyAre_Mended) {
  TestDiagram diagram = Star(2'002);
  const Snapshot before = diagram.State();
  ASSERT_EQ(diagram.Run(SideBySide()), S_OK);
  EXPECT_EQ(diagram.State(), before);
}

TEST(PartialOverlappingLinks, ManyCorridorsAboveEachOtherNeedNoDeepStack) {
  TestDiagram diagram;
  // The lines are 10 apart, beyond the buffer width of 3, so each makes a corridor of its own.
  // Recursion from one to the next would go 5,000 calls deep.
  for (int i = 0; i < 5'000; ++i) diagram.AddPath({{0, 10.0 * i}, {100, 10.0 * i}});
  OnSmallStack([&] { EXPECT_EQ(diagram.Run(SideBySide()), S_OK); });
}

// Links through a few common points, so that they share stretches, turn back on themselves and cross themselves.
TestDiagram Tangle(Random& random) {
  // There are 4 to 12 corners for 2 to 8 links of 2 to 6 points, so points coincide often. The
  // braces below fix the order of the two draws, which keeps a seed's tangle the same on every
  // compiler.
  Points corners(4 + random.Below(9));
  for (WKSPoint& corner : corners) corner = {1.0 * random.Below(100), 1.0 * random.Below(100)};
  TestDiagram tangle;
  for (int links = 2 + random.Below(7); links > 0; --links) {
    Points path(2 + random.Below(5));
    for (WKSPoint& point : path) {
      point = corners[random.Below(static_cast<int>(corners.size()))];
      // About one point in six is shifted off its corner, which gives stretches that lie close
      // together without coinciding.
      if (random.Below(6) == 0) point += random.Within(3);
    }
    tangle.AddPath(path);
  }
  return tangle;
}

// How far the line comes from the route, where the route runs on to the places to which its nodes moved. Points along
// the segments count too, so that a shortcut across a bend shows.
double DistanceFromRoute(const Points& line, Points route, WKSPoint from, WKSPoint to) {
  route.insert(route.begin(), from);
  route.push_back(to);
  const Curve onRoute = CurveOf(route);
  double farthest = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    // A shortcut from (0, 0) to (50, 50) past a bend at (50, 0) has both ends on the route; its
    // middle, (25, 25), is 25 away.
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      farthest = std::max(farthest, onRoute.ProjectPoint(line[i] + (line[i + 1] - line[i]) * t)->distance);
    }
  }
  return farthest;
}

TEST(PartialOverlappingLinks, RandomTanglesKeepTheirRoutesAndRepeat) {
  // A link may lie some lanes beside its route and cut corners where corridors meet, but does not follow another.
  constexpr double kWorkingWidth = 3.3;
  constexpr double kFarthest = 6 * kWorkingWidth;
  const int count = std::getenv("TEVRIN_THOROUGH") ? 3'000 : 150;
  for (int seed = 0; seed < count; ++seed) {
    SCOPED_TRACE(seed);
    const auto algorithm =
        SideBySide(std::array{2.0, 0.5, 3.0}[seed % 3], {{"Keep relative left relations", seed % 2 == 1}});
    const auto layOut = [&] {
      // Seeding inside the lambda makes a second call build the same tangle.
      Random random(seed);
      const TestDiagram tangle = Tangle(random);
      std::vector<Points> routes;
      // The routes are copied before the run, which rewrites the links.
      for (const auto& link : tangle.diagram->Links()) routes.push_back(link->Points());
      const Snapshot before = tangle.State();
      EXPECT_EQ(tangle.Run(algorithm), S_OK);
      for (size_t i = 0; i < routes.size(); ++i) {
        const host::Link& link = tangle.Link(i);
        EXPECT_LT(DistanceFromRoute(link.Points(), routes[i], link.from->position, link.to->position), kFarthest)
            << "link " << i;
      }
      return std::pair(before, tangle.State());
    };
    const auto [before, after] = layOut();
    for (size_t i = 0; i < before.positions.size(); ++i)
      EXPECT_LT(after.positions[i].Distance(before.positions[i]), 30);
    if (seed % 10 == 0) {
      // The second run uses the same algorithm object, so it also shows that the first left
      // nothing in it that alters a result.
      EXPECT_EQ(layOut().second, after);
    }
  }
}

}  // namespace
}  // namespace tevrin::test
