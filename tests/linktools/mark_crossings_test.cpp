/*
 * Checks MarkCrossings twice over: as an algorithm that attaches mark nodes to the links of a
 * diagram, and through FindCrossings, the sweep that finds the points. The diagram tests look at
 * which crossings get a mark, how a second run replaces marks, and what happens when the class or
 * a single mark can't be made. The sweep tests compare it with brute-force counts on random lines,
 * by grid cell for staircases and by number for slanted segments. Under the default rules only
 * horizontal and vertical stretches cross, so two diagonals give nothing.
 */
#include <set>

#include "linktools/mark_crossings/sweep.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrinlib/shapes.h"

namespace tevrin::test {
namespace {

TestDiagram Drawing(const std::vector<Points>& paths) {
  TestDiagram diagram;
  for (const Points& path : paths) diagram.AddPath(path);
  return diagram;
}

TEST(MarkCrossings, MarksOnlyWhereLinksTrulyCross) {
  const Points across = {{0, 0}, {10, 0}};
  // Marks come by falling y and then rising x, whatever the order and direction of the links. A
  // link has to go on beyond the other one on the same line to cross it: ending or turning there
  // gives no mark, while a vertex in a straight run gives one. Two links that overlap under a
  // third share a single mark.
  const struct {
    const char* what;
    std::vector<Points> paths;
    Points marks;
  } cases[] = {
      {"top to bottom, then left to right",
       {across, {{0, 2}, {10, 2}}, {{7, 5}, {7, -5}}, {{3, -5}, {3, 5}}},
       {{3, 2}, {7, 2}, {3, 0}, {7, 0}}},
      {"a link that ends on another", {across, {{5, 5}, {5, 0}}}, {}},
      {"even with its last point doubled", {across, {{5, 5}, {5, 0}, {5, 1e-6}}}, {}},
      {"a corner on another", {across, {{5, 5}, {5, 0}, {8, 0}}}, {}},
      {"a straight vertex on another", {across, {{5, 5}, {5, 0}, {5, -5}}}, {{5, 0}}},
      {"diagonals", {{{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}}, {}},
      {"three through one point", {across, {{2, 0}, {12, 0}}, {{5, 5}, {5, -5}}}, {{5, 0}}},
      {"nearly horizontal", {{{0, 0}, {1000, 1e-6}}, {{500, -500}, {500, 500}}}, {{500, 0}}},
      {"very short", {{{0, 0}, {0.01, 0}}, {{0.005, -0.005}, {0.005, 0.005}}}, {{0.005, 0}}},
      {"itself, beyond a diagonal", {{{0, 0}, {10, 0}, {5, 5}, {5, -5}}}, {{5, 0}}},
  };
  for (const auto& [what, paths, marks] : cases) {
    const TestDiagram diagram = Drawing(paths);
    EXPECT_EQ(diagram.Run(MakeAlgorithm("MarkCrossings")), S_OK) << what;
    EXPECT_THAT(diagram.State().marks, ArePoints(marks)) << what;
  }
}

// Links 0 and 3 are the verticals at x = 3 and x = 7, links 1 and 2 the horizontals at y = 0 and y
// = 2. The next test relies on these indexes.
TestDiagram Lattice() { return Drawing({{{3, -5}, {3, 5}}, {{0, 0}, {10, 0}}, {{0, 2}, {10, 2}}, {{7, 5}, {7, -5}}}); }

TEST(MarkCrossings, DefinesItsClassOnceAndReplacesOnlyTheMarksOfItsLinks) {
  const TestDiagram diagram = Lattice();
  const host::Dataset& dataset = *diagram.diagram->diagramClass->dataset;
  const auto algorithm = MakeAlgorithm("MarkCrossings");
  for (int run = 0; run < 2; ++run) ASSERT_EQ(diagram.Run(algorithm), S_OK);
  // Four crossings give four marks, which sit on the horizontal links. A second run that only
  // added marks would bring the sum to eight.
  EXPECT_EQ(diagram.Link(1).attachedNodes.size() + diagram.Link(2).attachedNodes.size(), 4);
  EXPECT_EQ(dataset.ClassNamed(u"CrossMark")->reference, diagram.diagram->reference);
  EXPECT_EQ(dataset.definitionVersion, 1);
  EXPECT_FALSE(dataset.isInDesignMode);

  const auto valves = MakeObject<host::ElementClass>(ElementType::NodeOnLink, diagram.diagram->reference.Get());
  diagram.diagram->AddNodeOnLink(*valves, u"valve", diagram.Link(1), 0.5);
  diagram.Link(0).selected = diagram.Link(1).selected = true;
  ASSERT_EQ(diagram.Run(algorithm), S_OK);
  // The marks on link 1 are renewed, but only for its crossing with the other selected link, so
  // (7, 0) with link 3 goes. Those at y = 2 sit on link 2, which is not selected, and stay.
  EXPECT_THAT(diagram.State().marks, ArePoints({{3, 2}, {7, 2}, {3, 0}}));
  ComPtr<IExtentRect> before;
  ComPtr<IExtentRect> after;
  Query<ITevrinAlgorithmContextImpl>(algorithm)->GetTouchedExtents(before.Put(), after.Put());
  EXPECT_EQ(BoxIn(after.Get(), nullptr), (WKSEnvelope{0, -5, 10, 5}));

  ASSERT_EQ(diagram.Run(MakeAlgorithm("MarkCrossings", {{"Remove Mark", true}})), S_OK);
  // Links 0 and 1 were the ones selected, yet the marks on link 2 go too. The valve is left as the
  // one node attached to link 1.
  EXPECT_TRUE(diagram.State().marks.empty());
  EXPECT_EQ(diagram.Link(1).attachedNodes.size(), 1);
}

TEST(MarkCrossings, FailsWhenAnotherKindOfClassHasTheName) {
  const TestDiagram diagram = Lattice();
  diagram.diagram->diagramClass->dataset->namedClasses[u"CrossMark"] = diagram.diagram->nodeClass;
  EXPECT_EQ(diagram.Run(MakeAlgorithm("MarkCrossings")), E_FAIL);
}

TEST(MarkCrossings, AMarkThatFailsIsReportedAndTheOthersAreMade) {
  struct RefusingOnce : host::Diagram {
    HRESULT CreateNodeOnLink(IElementClassHandle* elementClass, ITevrinInMemoryFeatureLink* link, double along,
                             VARIANT_BOOL asRatio, double offset, ITevrinInMemoryFeature** node) override {
      // exchange returns the former value, so the first call is refused and later ones reach the
      // base class. The crossing at (2, 0) comes first and loses its mark.
      return std::exchange(hasRefused, true)
                 ? Diagram::CreateNodeOnLink(elementClass, link, along, asRatio, offset, node)
                 : E_NOTIMPL;
    }
    bool hasRefused = false;
  };
  TestDiagram diagram;
  diagram.diagram = MakeObject<RefusingOnce>();
  diagram.layer = MakeObject<host::Layer>(diagram.diagram);
  diagram.AddPath({{0, 0}, {10, 0}});
  diagram.AddPath({{2, -5}, {2, 5}, {4, 5}, {4, -5}});
  EXPECT_EQ(diagram.Run(MakeAlgorithm("MarkCrossings")), E_NOTIMPL);
  EXPECT_THAT(diagram.State().marks, ArePoints({{4, 0}}));
}

using Cell = std::pair<long, long>;

// Staircases on a small grid of whole numbers, full of overlaps, junctions and shared ends.
std::vector<Points> RandomStaircases(Random& random) {
  std::vector<Points> lines(2 + random.Below(25));
  for (Points& line : lines) {
    line = {WKSPoint{1.0 * random.Below(9), 1.0 * random.Below(9)}};
    for (int steps = 1 + random.Below(4); steps > 0; --steps) {
      WKSPoint next = line.back();
      double& moved = random.Below(2) == 0 ? next.x : next.y;
      // Adding 1 to 8 modulo 9 never gives the same number again, so no step is empty: 7 + 1 + 3
      // becomes 2.
      moved = static_cast<int>(moved + 1 + random.Below(8)) % 9;
      line.push_back(next);
    }
  }
  return lines;
}

// A grid point is a crossing when one stretch goes on horizontally there and another vertically.
std::multiset<Cell> CrossingsByPairs(const std::vector<Points>& lines) {
  std::array<std::set<Cell>, 2> passed;
  for (const Points& line : lines) {
    for (size_t i = 1; i < line.size(); ++i) {
      const WKSPoint step = (line[i] - line[i - 1]).Unit();
      // The product is non-zero when the next stretch runs along the same axis, onward or back.
      // Then the vertex counts as passed; at a corner or the last point the walk below stops one
      // cell short of it.
      const bool goesOn = i + 1 < line.size() && step.Dot(line[i + 1] - line[i]) != 0;
      for (WKSPoint at = line[i - 1] + step; at != (goesOn ? line[i] + step : line[i]); at += step) {
        // Index 0 holds the cells passed horizontally and 1 those passed vertically. As both are
        // sets, a cell appears once in the result however many lines meet there, and the sweep
        // must report it once as well.
        passed[step.x == 0].emplace(std::lround(at.x), std::lround(at.y));
      }
    }
  }
  std::multiset<Cell> both;
  std::ranges::set_intersection(passed[0], passed[1], std::inserter(both, both.end()));
  return both;
}

TEST(CrossingSweep, AgreesWithAPairwiseTestAlsoAtNoisyMapCoordinates) {
  constexpr double kTolerance = 1e-4;
  // Each frame is an origin, the size of a cell and the noise added to a point. The noise is a
  // tenth of the tolerance, so overlaps and junctions have to be recognised although their
  // coordinates no longer match.
  const std::tuple<WKSPoint, double, double> frames[] = {
      {{0, 0}, 1, 0}, {{0, 0}, 0.01, kTolerance / 10}, {{512345.678, 4123456.789}, 137.5, kTolerance / 10}};
  for (uint32_t seed = 0; seed < 600; ++seed) {
    Random random(seed);
    std::vector<Points> lines = RandomStaircases(random);
    const std::multiset<Cell> expected = CrossingsByPairs(lines);
    const auto [origin, unit, noise] = frames[seed % 3];
    for (Points& line : lines) {
      for (WKSPoint& point : line) point = origin + point * unit + random.Within(noise);
    }
    CancelPoller poller;
    std::multiset<Cell> found;
    for (const CrossingRecord& crossing : FindCrossings(lines, {}, kTolerance, poller)) {
      const WKSPoint cell = (crossing.point - origin) / unit;
      found.emplace(std::lround(cell.x), std::lround(cell.y));
    }
    ASSERT_EQ(found, expected) << "seed " << seed;
  }
}

TEST(CrossingSweep, FindsSlantedCrossingsWhenTheRulesAllowThem) {
  Random random(7);
  std::vector<Points> lines(60);
  for (Points& line : lines) line = {random.Within(100), random.Within(100)};
  const auto straddles = [](const Points& a, const Points& b) {
    // Negative when the ends of b lie strictly on opposite sides of the line through a. Two
    // segments cross when this holds both ways round.
    return (a[1] - a[0]).Cross(b[0] - a[0]) * (a[1] - a[0]).Cross(b[1] - a[0]) < 0;
  };
  size_t expected = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = 0; j < i; ++j) expected += straddles(lines[i], lines[j]) && straddles(lines[j], lines[i]);
  }
  CancelPoller poller;
  EXPECT_EQ(FindCrossings(lines, {false, false, 0, kPi}, 1e-7, poller).size(), expected);
}

}  // namespace
}  // namespace tevrin::test
