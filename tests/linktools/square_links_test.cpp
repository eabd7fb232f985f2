#include "tevrin/algorithms/square_links.h"

#include <deque>

#include "framework/angles.h"
#include "linktools/square_links/conflicts.h"
#include "linktools/square_links/fan_out.h"
#include "linktools/square_links/router.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::test {
namespace {

using namespace squaring;
using enum Side;

LinkRoute RouteAlong(Points points) {
  LinkRoute route;
  route.points = std::move(points);
  return route;
}

bool IsSquare(std::span<const WKSPoint> points) {
  return std::ranges::adjacent_find(points, [](WKSPoint a, WKSPoint b) { return a.x != b.x && a.y != b.y; }) ==
         points.end();
}

WKSPoint Outward(Side side) {
  return std::array<WKSPoint, 4>{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}}[static_cast<int>(side)];
}

void ExpectRouteUsesItsSides(WKSPoint end, Side fromSide, Side toSide, Pass pass) {
  SCOPED_TRACE(testing::Message() << end << " from side " << int(fromSide) << " to side " << int(toSide));
  LinkRoute route = RouteAlong({{0, 0}, end});
  if (!RouteByCase(route, fromSide, toSide, pass, 1.0)) {
    EXPECT_EQ(pass, Pass::Conflict);
    return;
  }
  EXPECT_TRUE(IsSquare(route.points));
  EXPECT_THAT(route.points[1].Unit(), IsNear(Outward(fromSide)));
  EXPECT_THAT((route.points[route.BendCount()] - end).Unit(), IsNear(Outward(toSide)));
}

TEST(SquareLinks, EveryRouteOfTheTablesIsSquareAndUsesItsSides) {
  const double reaches[] = {-7, -3, -1.5, -0.97, -0.5, 0.5, 0.97, 1.5, 3, 7};
  for (const double x : reaches) {
    for (const double y : reaches) {
      for (int sides = 0; sides < 16; ++sides) {
        ExpectRouteUsesItsSides({x, y}, kSides[sides / 4], kSides[sides % 4], Pass::First);
        ExpectRouteUsesItsSides({x, y}, kSides[sides / 4], kSides[sides % 4], Pass::Conflict);
      }
    }
  }
}

TEST(SquareLinks, TheRouterChoosesByPassAndSpan) {
  const struct {
    WKSPoint end;
    Side fromSide, toSide;
    Pass pass;
    Points bends;
  } cases[] = {
      {{10, 3}, Right, Left, Pass::First, {{5, 0}, {5, 3}}},
      {{0, 10}, Left, Top, Pass::First, {}},
      {{0.5, 0.5}, Right, Left, Pass::Conflict, {{0.25, 0}, {0.25, 0.5}}},
      {{3, 0.5}, Right, Right, Pass::First, {{4, 0}, {4, 0.5}}},
      {{3, 0.5}, Right, Right, Pass::Conflict, {{1.5, 0}, {1.5, -0.5}, {4, -0.5}, {4, 0.5}}},
      {{0.5, 7}, Top, Bottom, Pass::Conflict, {{0, 1}, {1, 1}, {1, 6}, {0.5, 6}}},
  };
  for (const auto& [end, fromSide, toSide, pass, bends] : cases) {
    LinkRoute route = RouteAlong({{0, 0}, end});
    EXPECT_TRUE(RouteByCase(route, fromSide, toSide, pass, 1.0));
    EXPECT_THAT(route.Bends(), ArePoints(bends)) << end;
  }
  LinkRoute cramped = RouteAlong({{0, 0}, {1.5, 0}, {1.5, 0.5}});
  EXPECT_FALSE(RouteByCase(cramped, Right, Right, Pass::Conflict, 1.0));
  EXPECT_EQ(cramped.BendCount(), 1);
}

TEST(SquareLinks, ADiagonalBelongsToTheSideCounterClockwiseFromIt) {
  const std::pair<WKSPoint, Side> cases[] = {{{3, 3}, Top},    {{-3, 3}, Left},  {{-3, -3}, Bottom},
                                             {{3, -3}, Right}, {{10, 1}, Right}, {{0, 0}, Right}};
  for (const auto& [toward, side] : cases) EXPECT_EQ(SideFromAngle(SegmentAngle({}, toward)), side) << toward;
}

TEST(SquareLinks, SquaresAPreservedPath) {
  const struct {
    const char* what;
    Points path;
    Points bends;
  } cases[] = {
      {"one corner", {{0, 0}, {4, 1}, {5, 5}}, {{5, 0}}},
      {"like segments merge", {{0, 0}, {1, 4}, {2, 8}, {6, 9}}, {{0, 9}}},
      {"into a straight link", {{0, 0}, {1, 4}, {0, 8}}, {}},
      {"or one with a step", {{0, 0}, {1, 4}, {2, 8}}, {{0, 4}, {2, 4}}},
      {"a U-turn", {{0, 0}, {5, 0.2}, {0, 0.4}}, {{5, 0}, {5, 0.4}}},
      {"legs lie halfway", {{0, 0}, {3, 0.1}, {3.1, -1}, {6, -1.1}}, {{3.05, 0}, {3.05, -1.1}}},
      {"a start the wrong way", {{0, 0}, {0.1, -1}, {5, 0.5}, {5.1, 4}}, {{0, -1}, {2.5, -1}, {2.5, 0.5}, {5.1, 0.5}}},
      {"an end the wrong way", {{5.1, 4}, {5, 0.5}, {0.1, -1}, {0, 0}}, {{5.1, 0.5}, {2.5, 0.5}, {2.5, -1}, {0, -1}}},
      {"vertices on the ends are no path", {{0, 0}, {1e-5, 0}, {10, 3.00001}, {10, 3}}, {{0, 3}}},
  };
  for (const auto& [what, path, bends] : cases) {
    TestDiagram diagram;
    const host::Link& link = diagram.AddPath(path);
    diagram.SelectAll();
    EXPECT_EQ(diagram.Run(MakeAlgorithm("SquareLinks")), S_OK);
    EXPECT_THAT(link.vertices, ArePoints(bends)) << what;
  }
}

TEST(SquareLinks, APathMayGainManyPointsOrBeRoutedAnew) {
  for (const bool preservePath : {true, false}) {
    TestDiagram diagram;
    const host::Link& link = diagram.AddPath({{6, 5}, {2, 1}, {4, 4}});
    diagram.SelectAll();
    ASSERT_EQ(diagram.Run(MakeAlgorithm("SquareLinks", {{"Preserve path", preservePath}})), S_OK);
    EXPECT_TRUE(IsSquare(link.Points()));
    EXPECT_EQ(link.Points().size(), preservePath ? 7u : 3u);
  }
}

TEST(SquareLinks, SharedEndsAreNoConflictExceptBetweenStraightLinks) {
  const Points straight = {{0, 0}, {4, 0}};
  const std::pair<Points, int> cases[] = {
      {{{2, -1}, {2, 1}}, 1},
      {{{3, 0}, {9, 0}}, 1},
      {{{5, 0}, {9, 0}}, 0},
      {{{0, 0}, {0, 4}}, 0},
      {straight, 2},
      {{{4, 0}, {9, 0}}, 2},
      {{{4, 0}, {9, 0}, {9, 9}}, 0},
      {{{0, 0}, {0, 2}, {4, 2}, {4, 0}}, 0},
  };
  for (const auto& [other, count] : cases) {
    EXPECT_EQ(CountRouteCrossings(RouteAlong(straight), RouteAlong(other), 99, 1e-4), count) << other.front();
  }
}

// Every pair of segments tried in turn, with nothing passed over.
bool PlainSegmentsTouch(WKSPoint p1, WKSPoint p2, WKSPoint q1, WKSPoint q2, double tolerance) {
  const WKSPoint d = p2 - p1;
  const WKSPoint e = q2 - q1;
  const WKSPoint w = q1 - p1;
  const double cross = d.Cross(e);
  if (std::abs(cross) <= tolerance) {
    if (std::abs(w.Cross(e)) > tolerance || std::abs(w.Cross(d)) > tolerance) return false;
    const double low = std::min(q1.Dot(d), q2.Dot(d));
    const double high = std::max(q1.Dot(d), q2.Dot(d));
    return !(p1.Dot(d) > high || low > p2.Dot(d));
  }
  const double t = w.Cross(e) / cross;
  const double u = w.Cross(d) / cross;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

int PlainRouteCrossings(const Points& a, const Points& b, int limit, double tolerance) {
  int count = 0;
  for (size_t i = 1; i < a.size() && count <= limit; ++i) {
    for (size_t j = 1; j < b.size() && count <= limit; ++j)
      count += PlainSegmentsTouch(a[i - 1], a[i], b[j - 1], b[j], tolerance);
  }
  const auto same = [&](WKSPoint p, WKSPoint q) { return EqualPoints(p, q, tolerance); };
  const bool fromFrom = same(a.front(), b.front());
  const bool toTo = same(a.back(), b.back());
  const bool fromTo = same(a.front(), b.back());
  const bool toFrom = same(a.back(), b.front());
  if (a.size() == 2 && b.size() == 2) {
    if ((fromFrom && toTo) || toFrom || fromTo) return 2;
    return count - (fromFrom || toTo);
  }
  return count - (fromFrom || fromTo) - (toTo || toFrom);
}

// Square routes on a coarse grid, so that many share ends, run on one another or cross; some have segments far
// shorter than the unit, some lie a hair off the grid, and some are straight and slanted.
Points RandomCourse(Random& random, WKSPoint hub) {
  static constexpr double kSteps[] = {1, 2, 3, 0.5, 1e-3, 2e-4, 5e-5, 1e-9};
  WKSPoint at = random.Below(3) == 0 ? hub : WKSPoint{1.0 * random.Below(7) - 3, 1.0 * random.Below(7) - 3};
  if (random.Below(6) == 0) at.y += kSteps[4 + random.Below(4)];
  Points course = {at};
  if (random.Below(8) == 0) return {at, at + random.Within(4)};
  for (int segments = 1 + random.Below(5); segments > 0; --segments) {
    const double step = kSteps[random.Below(std::ssize(kSteps))] * (random.Below(2) == 0 ? 1 : -1);
    at = (course.size() % 2 == 0) == (random.Below(5) == 0) ? at + WKSPoint{step, 0} : at + WKSPoint{0, step};
    course.push_back(at);
  }
  return course;
}

TEST(SquareLinks, CountsTheTouchesOfEveryPairOfSegments) {
  Random random(17);
  for (int trial = 0; trial < 200'000; ++trial) {
    const WKSPoint hub = random.Below(2) == 0 ? WKSPoint{} : WKSPoint{1e6, -3e5};
    LinkRoute a = RouteAlong(RandomCourse(random, hub));
    LinkRoute b = RouteAlong(RandomCourse(random, hub));
    if (random.Below(3) == 0) {
      // As the router would have them, from a hub to anywhere near.
      a = RouteAlong({hub, hub + WKSPoint{1.0 * random.Below(9) - 4, 1.0 * random.Below(9) - 4}});
      RouteByCase(a, kSides[random.Below(4)], kSides[random.Below(4)], Pass::Conflict, 1.0);
    }
    const double tolerance = std::array{1e-4, 1e-9, 0.0, 0.5}[random.Below(4)];
    const int limit = std::array{0, 1, 2, 9999}[random.Below(4)];
    ASSERT_EQ(CountRouteCrossings(a, b, limit, tolerance), PlainRouteCrossings(a.points, b.points, limit, tolerance))
        << testing::PrintToString(a.points) << " / " << testing::PrintToString(b.points) << " tolerance " << tolerance;
  }
}

TEST(SquareLinks, ALinkTakesTheSidesThatAvoidItsNeighbours) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {10, 8}}, {"c", {2, 3}}, {"d", {2, 20}}}, "a>b c>d");
  diagram.SelectAll();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("SquareLinks")), S_OK);
  EXPECT_EQ(diagram.State().vertices, (std::vector<Points>{{{10, 0}}, {}}));
}

TEST(SquareLinks, ALinkKeepsItsRouteWhenNoOtherIsBetter) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {3, 1}}, {"c", {50, 0}}, {"d", {51, 0}}}, "a>b c>d");
  diagram.SelectAll();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("SquareLinks")), S_OK);
  EXPECT_THAT(diagram.Link(0).vertices, ArePoints({{1.5, 0}, {1.5, 1}}));
}

TEST(SquareLinks, BendsAPortToItsAngle) {
  const double unit = std::sqrt(0.5);
  const struct {
    const char* what;
    Points route;
    Points bends;
  } cases[] = {
      {"a straight link", {{0, 0}, {0, 10}}, {{unit, unit}, {0, unit}}},
      {"a short one", {{0, 0}, {0, 0.5}}, {{0.25, 0.25}, {0, 0.25}}},
      {"on to a leg close by", {{0, 0}, {0, 5}, {0.5, 5}, {0.5, 9}}, {{0.5, 0.5}}},
      {"but not to one behind the ray", {{0, 0}, {0, 5}, {-0.5, 5}, {-0.5, 9}}, {{unit, unit}, {unit, 5}, {-0.5, 5}}},
      {"nor to a slanted one", {{0, 0}, {0, 5}, {0.5, 5}, {3, 9}}, {{0.25, 0.25}, {0.25, 5}, {0.5, 5}}},
      {"across the corner", {{0, 0}, {0, 2}, {9, 2}}, {{2, 2}}},
      {"with a new leg just before the far end", {{0, 0}, {0, 9}, {4, 9}}, {{2, 2}, {2, 9}}},
  };
  // Each case also holds from the to end, and mirrored about the ray.
  for (auto [what, points, bends] : cases) {
    for (const bool isToEnd : {false, true}) {
      LinkRoute route = RouteAlong(points);
      BendPortToAngle({&route, 0, isToEnd}, kPi / 4, 1.0);
      EXPECT_THAT(route.Bends(), ArePoints(bends)) << what;
      for (Points* list : {&points, &bends}) {
        std::ranges::reverse(*list);
        for (WKSPoint& point : *list) std::swap(point.x, point.y);
      }
    }
  }
}

// So that a kept course does not leave a crowded node on top of another.
TEST(SquareLinks, APortOfARouteWithMoreBendsThanTheRouterGivesIsBentToo_Mended) {
  LinkRoute route = RouteAlong({{0, 0}, {0, 5}, {2, 5}, {2, 7}, {4, 7}, {4, 9}, {6, 9}});
  BendPortToAngle({&route, 0, false}, kPi / 4, 1.0);
  EXPECT_THAT(route.Bends(), ArePoints({{1, 1}, {1, 5}, {2, 5}, {2, 7}, {4, 7}, {4, 9}}));
}

// The directions, in degrees, in which straight links leave a node after its fan-out. They are given by rising angle.
std::vector<int> FannedOut(const std::vector<std::pair<Side, double>>& sidesAndLengths) {
  std::deque<LinkRoute> routes;
  RouteNode node;
  for (const auto& [side, length] : sidesAndLengths) {
    routes.push_back(RouteAlong({{0, 0}, Outward(side) * length}));
    routes.back().fromSide = side;
    node.ports.push_back({&routes.back()});
  }
  FanOutPorts(node, 1.0);
  std::vector<int> directions;
  for (const LinkRoute& route : routes) directions.push_back(std::lround(ToDegrees(SegmentAngle({}, route.points[1]))));
  return directions;
}

TEST(SquareLinks, TheLinksOfASideFanOutAroundTheMiddleOne) {
  using testing::ElementsAre;
  EXPECT_THAT(FannedOut({{Top, 3}, {Top, 3}, {Top, 3}, {Left, 3}}), ElementsAre(45, 90, 135, 180));
  EXPECT_THAT(FannedOut({{Right, 5}, {Top, 3}, {Right, 3}}), ElementsAre(0, 90, 315)) << "the longer of two stays";
  EXPECT_THAT(FannedOut({{Right, 3}, {Top, 3}, {Top, 5}, {Right, 5}}), ElementsAre(30, 60, 90, 0));
  EXPECT_THAT(FannedOut({{Top, 3}, {Left, 3}, {Top, 3}, {Top, 3}, {Bottom, 3}}), ElementsAre(45, 180, 90, 135, 270))
      << "the walk passes over a port of another side";
  EXPECT_THAT(FannedOut({{Top, 3}, {Right, 3}, {Top, 3}, {Right, 3}, {Top, 3}, {Left, 3}}),
              ElementsAre(30, 0, 90, 60, 135, 180))
      << "and so does the spread of a quadrant";
}

// The longer of the two middle ports is found among the ports of the side, not merely next to the first in the list.
TEST(SquareLinks, OfTwoMiddlePortsTheLongerStaysThoughAnotherSideLiesBetween_Mended) {
  using testing::ElementsAre;
  EXPECT_THAT(FannedOut({{Right, 3}, {Top, 3}, {Left, 1}, {Top, 5}, {Bottom, 3}}), ElementsAre(0, 45, 180, 90, 270));
  EXPECT_THAT(FannedOut({{Right, 3}, {Top, 5}, {Left, 9}, {Top, 3}, {Bottom, 3}}), ElementsAre(0, 90, 180, 135, 270));
}

TEST(SquareLinks, WithNothingSelectedNothingIsRouted) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {10, 8}}, {"c", {2, 3}}}, "a>b b>c");
  diagram.Link(1).vertices = {{7, 7}};
  const Snapshot before = diagram.State();
  ASSERT_EQ(diagram.Run(MakeAlgorithm("SquareLinks")), S_OK);
  EXPECT_EQ(diagram.State(), before);
  diagram.Link(0).selected = true;
  ASSERT_EQ(diagram.Run(MakeAlgorithm("SquareLinks")), S_OK);
  EXPECT_TRUE(IsSquare(diagram.Link(0).Points()));
  EXPECT_THAT(diagram.Link(1).vertices, ArePoints({{7, 7}}));
}

TEST(SquareLinks, OnlyTheEndsAtANodeWithMoreThanFourLinksAreSlanted) {
  int fans = 0;
  for (uint32_t seed = 0; seed < 40; ++seed) {
    const TestDiagram diagram = RandomTree(12, 8, seed);
    diagram.SelectAll();
    ASSERT_EQ(diagram.Run(MakeAlgorithm("SquareLinks")), S_OK);
    for (const auto& link : diagram.diagram->Links()) {
      const Points points = link->Points();
      const bool fansAtStart = link->from->links.size() > 4;
      const bool fansAtEnd = link->to->links.size() > 4;
      EXPECT_TRUE(IsSquare({points.begin() + fansAtStart, points.end() - fansAtEnd})) << "seed " << seed;
      fans += !IsSquare(points);
    }
  }
  EXPECT_GT(fans, 0);
}

TEST(SquareLinks, TheLinksOfAHugeHubAreFannedOutWithoutASearch) {
  const TestDiagram star = Star(5'000);
  star.SelectAll();
  ASSERT_EQ(star.Run(MakeAlgorithm("SquareLinks")), S_OK);
  for (const auto& link : star.diagram->Links()) {
    const Points points = link->Points();
    EXPECT_TRUE(IsSquare(std::span(points).subspan(1)));
  }
}

TEST(SquareLinks, ACancelKeepsTheRoutesMadeSoFarAndLeavesTheOtherLinksAlone) {
  const Points detour = {{77, 99}};
  bool sawBoth = false;
  for (int polls = 0;; ++polls) {
    const TestDiagram star = Star(8);
    star.SelectAll();
    for (const auto& link : star.diagram->Links()) link->vertices = detour;
    const auto cancel = MakeObject<CancelAfter>(polls);
    ASSERT_EQ(star.Run(MakeAlgorithm("SquareLinks", {{"Preserve path", false}}), cancel.Get()), S_OK);
    if (!cancel->Fired()) break;
    for (const auto& link : star.diagram->Links()) EXPECT_TRUE(link->vertices == detour || IsSquare(link->Points()));
    sawBoth |= std::ranges::count(star.State().vertices, detour) == 3;
  }
  EXPECT_TRUE(sawBoth);
}

TEST(SquareLinks, ReadsTheDistanceUnderItsFormerNameToo) {
  const auto algorithm = Query<ITevrinAlgoSquareLinks>(MakeAlgorithm("SquareLinks"));
  double distance = 0;
  algorithm->PutParameterSet(MakeSet({{"Distance betwen links", 3.5}}).Get());
  algorithm->GetDistanceBetweenLinks(&distance);
  EXPECT_EQ(distance, 3.5);
}

}  // namespace
}  // namespace tevrin::test
