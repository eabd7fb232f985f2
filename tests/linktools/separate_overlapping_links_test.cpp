/*
 * Runs SeparateOverlappingLinks on links that share a course and checks the strands that they are
 * drawn as. Links are grouped by their course, or by the nodes of a selected origin link when that
 * setting is on, and then set side by side at the gap given. ComputeEndStub is also tested on its
 * own: it simplifies a path in place and returns how far from the ends the strands may leave it.
 * Refused runs are checked for their code and for an unchanged diagram.
 */
#include "tevrin/algorithms/separate_overlapping_links.h"

#include "host/services/error_service.h"
#include "linktools/separate_overlapping_links/strands.h"
#include "support/matchers.h"
#include "tevrin/status_codes.h"

namespace tevrin::test {
namespace {

const Points kStraight = {{0, 0}, {10, 0}};
const Points kElbow = {{0, 0}, {10, 0}, {10, 10}};

Points Reversed(const Points& points) { return {points.rbegin(), points.rend()}; }

TestDiagram WithPaths(const std::vector<Points>& paths) {
  TestDiagram diagram;
  for (const Points& path : paths) diagram.AddPath(path);
  return diagram;
}

HRESULT Separate(const TestDiagram& diagram, const Settings& settings = {}) {
  return diagram.Run(MakeAlgorithm("SeparateOverlappingLinks", settings));
}

TEST(SeparateOverlappingLinks, DrawsEachGroupSideBySide) {
  const Points nearElbow = {{0, 0}, {10.1, 0.1}, {10, 10}};
  // Two strands lie 0.25 to either side, half the gap of 0.5; of three the first stays on the
  // course and the others lie a full 0.5 off it. A link that runs back lists its vertices from its
  // own start. The corner of nearElbow is 0.14 from that of kElbow, so the two are grouped at a
  // step of 0.2 but not by default.
  const struct {
    const char* what;
    std::vector<Points> paths;
    Settings settings;
    std::vector<Points> vertices;
  } cases[] = {
      {"two leave the path", {kStraight, kStraight}, {}, {{{0.5, 0.25}, {9.5, 0.25}}, {{0.5, -0.25}, {9.5, -0.25}}}},
      {"the first of three stays on it, and one that runs back comes last",
       {kElbow, Reversed(kElbow), kElbow},
       {},
       {{{10, 0}}, {{10.5, 9.5}, {10.5, -0.5}, {0.5, -0.5}}, {{0.5, 0.5}, {9.5, 0.5}, {9.5, 9.5}}}},
      {"other courses are no partners", {kElbow, nearElbow, {{0, 0}, {10, 10}}}, {}, {{{10, 0}}, {{10.1, 0.1}}, {}}},
      {"unless they lie within the step",
       {kElbow, nearElbow},
       {{"Step", 0.2}, {"Shift between links", 2.0}},
       {{{2, 1}, {9, 1}, {9, 8}}, {{2, -1}, {11, -1}, {11, 8}}}},
      {"a relative gap counts in link lengths",
       {kStraight, kStraight},
       {{"Absolute parameters", false}, {"Shift between links", 0.2}},
       {{{2, 1}, {8, 1}}, {{2, -1}, {8, -1}}}},
  };
  for (const auto& [what, paths, settings, vertices] : cases) {
    const TestDiagram diagram = WithPaths(paths);
    EXPECT_EQ(Separate(diagram, settings), S_OK) << what;
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_THAT(diagram.Link(i).vertices, ArePoints(vertices[i])) << what;
  }
}

TEST(SeparateOverlappingLinks, ShortSegmentsMergeAndShortenTheStub) {
  // A lone segment of 2.4 allows a stub of a third, 0.8, and an end segment of 1.2 beside a corner
  // one of half, 0.6. When a short segment between two others merges, the corner at its longer
  // neighbour stays, or the first one when they are equal, as with 9 and 9.
  const struct {
    Points path;
    Points kept;
    double stub;
  } cases[] = {
      {{{0, 0}, {0.9, 0}}, {{0, 0}, {0.9, 0}}, 0},
      {{{0, 0}, {2.4, 0}}, {{0, 0}, {2.4, 0}}, 0.8},
      {{{0, 0}, {9, 0}, {9, 1.2}}, {{0, 0}, {9, 0}, {9, 1.2}}, 0.6},
      {{{0, 0}, {0.2, 0}, {0.4, 0}, {9, 0}, {9, 0.5}}, {{0, 0}, {9, 0.5}}, 1},
      {{{0, 0}, {9, 0}, {9, 0.5}, {12, 0.5}}, {{0, 0}, {9, 0}, {12, 0.5}}, 1},
      {{{0, 0}, {3, 0}, {3, 0.5}, {12, 0.5}}, {{0, 0}, {3, 0.5}, {12, 0.5}}, 1},
      {{{0, 0}, {9, 0}, {9, 0.5}, {18, 0.5}}, {{0, 0}, {9, 0}, {18, 0.5}}, 1},
  };
  // The cases are copied because ComputeEndStub rewrites the path that it is given.
  for (auto [path, kept, stub] : cases) {
    EXPECT_NEAR(separation::ComputeEndStub(path, 1.0), stub, kSlack);
    EXPECT_EQ(path, kept);
  }
}

TEST(SeparateOverlappingLinks, AHairpinsCornerStaysNearIt) {
  const Points hairpin = {{0, 0}, {10, 0}, {2, 0.01}};
  const TestDiagram diagram = WithPaths({hairpin, hairpin});
  ASSERT_EQ(Separate(diagram), S_OK);
  for (const Points& strand : diagram.State().vertices) {
    // The legs are only about 0.00125 radians apart, so lines offset by 0.25 would meet some 400
    // units away. The corner is held instead at the distance of ten offsets along and one across.
    EXPECT_NEAR(strand.at(1).Distance({10, 0}), std::hypot(2.5, 0.25), kSlack);
  }
}

TEST(SeparateOverlappingLinks, AGroupTooSmallToOffsetKeepsItsVerticesInTheirOwnOrder) {
  for (const bool useOriginLinks : {false, true}) {
    TestDiagram diagram({{"a", {0, 0}}, {"b", {0, 0}}});
    const Points loop = {{0.1, 0}, {0, 0.1}};
    diagram.AddLink("a", "b", loop).selected = useOriginLinks;
    diagram.AddLink("b", "a", Reversed(loop));
    ASSERT_EQ(Separate(diagram, {{"Use origin links", useOriginLinks}}), S_OK);
    EXPECT_EQ(diagram.State().vertices, (std::vector{loop, Reversed(loop)}));
  }
}

TEST(SeparateOverlappingLinks, AnOriginLinkGathersTheDisplayedLinksBetweenItsNodes) {
  const TestDiagram diagram =
      WithPaths({{{10, 0}, {5, 7}, {0, 0}}, kStraight, {{0, 0}, {5, -3}, {10, 0}}, kStraight, {{0, 0}, {0, 9}}});
  // Links 0 and 2 give up their own courses for strands beside link 1, since here the nodes decide
  // what belongs together. Link 3 is not displayed and link 4 ends elsewhere, so both stay as they
  // are.
  diagram.Link(1).selected = true;
  diagram.Link(3).displayed = false;
  ASSERT_EQ(Separate(diagram, {{"Use origin links", true}}), S_OK);
  EXPECT_EQ(diagram.State().vertices,
            (std::vector<Points>{{{9.5, -0.5}, {0.5, -0.5}}, {}, {{0.5, 0.5}, {9.5, 0.5}}, {}, {}}));
}

TEST(SeparateOverlappingLinks, ARefusedRunChangesNothing) {
  const TestDiagram twins = WithPaths({kElbow, kElbow});
  const Snapshot before = twins.State();
  EXPECT_EQ(Separate(twins, {{"Use origin links", true}}), kErrorOriginLinkSelection);
  // This has to be read before the next run, which may raise an error of its own.
  EXPECT_EQ(host::LastRaisedError().value().sourceInterface, ITevrinAlgoSeparateOverlappingLinks::kIid);
  EXPECT_EQ(Separate(twins, {{"Shift between links", 0.0}}), kWarningSpacingTooSmall);
  // 1e308 link lengths are more than a double can hold, so the gap overflows.
  EXPECT_EQ(Separate(twins, {{"Shift between links", 1e308}, {"Absolute parameters", false}}), E_FAIL);
  EXPECT_EQ(twins.State(), before);

  // Nothing is selected here either, but the result is E_FAIL and not the selection error that the
  // twins gave.
  EXPECT_EQ(Separate(WithPaths({{{0, 0}, {5, 5}, {0, 0}}}), {{"Use origin links", true}}), E_FAIL) << "a self loop";
}

}  // namespace
}  // namespace tevrin::test
