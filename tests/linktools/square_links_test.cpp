/*
 * Tests SquareLinks from its parts up to whole runs: the router that shapes a route for a pair of
 * sides, the count of touches between routes, the search for sides with fewer conflicts, and the
 * fan-out that bends the ports of crowded nodes. The faster code for counting and searching is
 * held against plain versions written here, over random courses and networks from fixed seeds.
 * Those plain versions must stop at the same limits and take routes in the same order, as the
 * results are compared exactly. Other tests run the whole algorithm on a diagram and check the
 * vertices.
 */
#include "tevrin/algorithms/square_links.h"

#include <deque>

#include "framework/angles.h"
#include "linktools/square_links/conflicts.h"
#include "linktools/square_links/fan_out.h"
#include "linktools/square_links/router.h"
#include "linktools/square_links/touch_count.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrinlib/tolerance.h"

namespace tevrin::test {
namespace {

using namespace squaring;
using enum Side;

// Only the points are set; a caller that needs sides, a rank, nodes or a state sets them
// afterwards.
LinkRoute RouteAlong(Points points) {
  LinkRoute route;
  route.points = std::move(points);
  return route;
}

// A segment is slanted when its ends differ in both coordinates. The comparison is exact, so a leg
// that is off by a rounding error fails, while fewer than two points count as square.
bool IsSquare(std::span<const WKSPoint> points) {
  return std::ranges::adjacent_find(points, [](WKSPoint a, WKSPoint b) { return a.x != b.x && a.y != b.y; }) ==
         points.end();
}

// The table is indexed by the value of side, so its entries must stay in the order of that enum.
WKSPoint Outward(Side side) {
  return std::array<WKSPoint, 4>{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}}[static_cast<int>(side)];
}

void ExpectRouteUsesItsSides(WKSPoint end, Side fromSide, Side toSide, Pass pass) {
  SCOPED_TRACE(testing::Message() << end << " from side " << int(fromSide) << " to side " << int(toSide));
  LinkRoute route = RouteAlong({{0, 0}, end});
  // Only the conflict pass may refuse a pair of sides; the first pass has to produce a route for
  // whatever it is given.
  if (!RouteByCase(route, fromSide, toSide, pass, 1.0)) {
    EXPECT_EQ(pass, Pass::Conflict);
    return;
  }
  EXPECT_TRUE(IsSquare(route.points));
  EXPECT_THAT(route.points[1].Unit(), IsNear(Outward(fromSide)));
  // points holds the from end, the bends and the to end, so index BendCount() is the last point
  // before the to end, or the from end itself when there are no bends.
  EXPECT_THAT((route.points[route.BendCount()] - end).Unit(), IsNear(Outward(toSide)));
}

TEST(SquareLinks, EveryRouteOfTheTablesIsSquareAndUsesItsSides) {
  // The unit length is 1, and these distances lie far beyond it, just around it and at half of it,
  // in both directions. With 16 pairs of sides and two passes this makes 3200 routes.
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
  // Ends in one column get a straight link in the first pass, even for the sides Left and Top.
  // With both sides Right the first pass turns one unit past the farther end, at x = 4, whereas
  // the conflict pass first steps down by 0.5 at x = 1.5, half of the 3 across.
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
  // With 1.5 instead of 3 between the ends the conflict pass refuses the same sides, and the route
  // must keep the bend that it had.
  LinkRoute cramped = RouteAlong({{0, 0}, {1.5, 0}, {1.5, 0.5}});
  EXPECT_FALSE(RouteByCase(cramped, Right, Right, Pass::Conflict, 1.0));
  EXPECT_EQ(cramped.BendCount(), 1);
}

TEST(SquareLinks, ADiagonalBelongsToTheSideCounterClockwiseFromIt) {
  // The diagonal at 45 degrees is Top and the one at 315 is Right, so a side owns the diagonal at
  // its clockwise edge and not the other. Two equal points have direction 0 and give Right.
  const std::pair<WKSPoint, Side> cases[] = {{{3, 3}, Top},    {{-3, 3}, Left},  {{-3, -3}, Bottom},
                                             {{3, -3}, Right}, {{10, 1}, Right}, {{0, 0}, Right}};
  for (const auto& [toward, side] : cases) EXPECT_EQ(SideFromAngle(SegmentAngle({}, toward)), side) << toward;
}

TEST(SquareLinks, SquaresAPreservedPath) {
  // In the first case (0, 0) to (4, 1) counts as horizontal and (4, 1) to (5, 5) as vertical,
  // which leaves the corner (5, 0). A leg whose ends are at x = 3 and 3.1 is laid at 3.05. In the
  // last case the vertices lie about 1e-5 from the ends and are dropped, so the link is routed as
  // if it had none.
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
  // A touch at a shared end is taken off again: the last route meets the straight link at both
  // ends, and 2 - 2 = 0. Two straight links that are identical or follow one another end to start
  // count 2 regardless. One that starts at x = 3 overlaps and counts 1, one that starts at 5
  // leaves a gap.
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
  // Parallel, or nearly so: the segments touch if they lie on one line and their spans along d
  // overlap, ends included. The tolerance is held against cross products, which grow with the
  // lengths, and not against a distance.
  if (std::abs(cross) <= tolerance) {
    if (std::abs(w.Cross(e)) > tolerance || std::abs(w.Cross(d)) > tolerance) return false;
    const double low = std::min(q1.Dot(d), q2.Dot(d));
    const double high = std::max(q1.Dot(d), q2.Dot(d));
    return !(p1.Dot(d) > high || low > p2.Dot(d));
  }
  // t and u are the places on the two segments where their lines meet, from p1 + t * d = q1 + u *
  // e. The bounds are closed, so meeting at an end counts as a touch.
  const double t = w.Cross(e) / cross;
  const double u = w.Cross(d) / cross;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

int PlainRouteCrossings(const Points& a, const Points& b, int limit, double tolerance) {
  int count = 0;
  // Both loops stop once the count has passed the limit, and shared ends are taken off only after
  // that. With a limit of 0 the first touch ends the count at 1, and a shared end then makes it 0.
  // The tested function has to cut off in the same way for the results to agree.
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
  // The last four steps run from 1e-3 down to 1e-9, so the start may be off the grid by more or by
  // less than the tolerances tried.
  if (random.Below(6) == 0) at.y += kSteps[4 + random.Below(4)];
  Points course = {at};
  if (random.Below(8) == 0) return {at, at + random.Within(4)};
  for (int segments = 1 + random.Below(5); segments > 0; --segments) {
    const double step = kSteps[random.Below(std::ssize(kSteps))] * (random.Below(2) == 0 ? 1 : -1);
    // A course of one point goes on horizontally, one of two points vertically, and so on. One
    // time in five this is turned round, so that a segment runs on or doubles back along the axis
    // of the one before.
    at = (course.size() % 2 == 0) == (random.Below(5) == 0) ? at + WKSPoint{step, 0} : at + WKSPoint{0, step};
    course.push_back(at);
  }
  return course;
}

TEST(SquareLinks, CountsTheTouchesOfEveryPairOfSegments) {
  Random random(17);
  for (int trial = 0; trial < 200'000; ++trial) {
    // At the far hub neighbouring doubles are about 1e-10 apart, so the smallest offsets survive
    // only roughly and rounding gets a part in the comparison.
    const WKSPoint hub = random.Below(2) == 0 ? WKSPoint{} : WKSPoint{1e6, -3e5};
    LinkRoute a = RouteAlong(RandomCourse(random, hub));
    LinkRoute b = RouteAlong(RandomCourse(random, hub));
    if (random.Below(3) == 0) {
      // As the router would have them, from a hub to anywhere near.
      a = RouteAlong({hub, hub + WKSPoint{1.0 * random.Below(9) - 4, 1.0 * random.Below(9) - 4}});
      // The result is not looked at: when the router refuses the sides, a stays the line from the
      // hub and is compared as such.
      RouteByCase(a, kSides[random.Below(4)], kSides[random.Below(4)], Pass::Conflict, 1.0);
    }
    const double tolerance = std::array{1e-4, 1e-9, 0.0, 0.5}[random.Below(4)];
    const int limit = std::array{0, 1, 2, 9999}[random.Below(4)];
    ASSERT_EQ(CountRouteCrossings(a, b, limit, tolerance), PlainRouteCrossings(a.points, b.points, limit, tolerance))
        << testing::PrintToString(a.points) << " / " << testing::PrintToString(b.points) << " tolerance " << tolerance;
  }
}

// Square courses on a grid of whole units, where the pairwise test and the closed intersection always agree.
Points GridCourse(Random& random, WKSPoint hub) {
  Points course = {hub + WKSPoint{1.0 * random.Below(7) - 3, 1.0 * random.Below(7) - 3}};
  for (int segments = 1 + random.Below(4); segments > 0; --segments) {
    const double step = (1.0 + random.Below(3)) * (random.Below(2) == 0 ? 1 : -1);
    // Segments strictly alternate, the first one vertical, and are 1 to 3 units long, so none is
    // empty or continues the one before.
    course.push_back(course.back() + (course.size() % 2 == 0 ? WKSPoint{step, 0} : WKSPoint{0, step}));
  }
  return course;
}

// The counter beside the pairwise test over the courses held, while courses are held and let go: segments of the
// courses given at the start are counted again and again, and on the grid also segments of courses never given.
TEST(SquareLinks, TheTouchCounterCountsAsThePairwiseTestWhileTheCoursesHeldChange) {
  Random random(29);
  for (int trial = 0; trial < 400; ++trial) {
    // Parity picks the kind of course, the remainder by 4 the hub and the remainder by 3 the
    // tolerance, so twelve trials in a row run through the combinations once.
    const bool onGrid = trial % 2 == 0;
    const WKSPoint hub = trial % 4 < 2 ? WKSPoint{} : WKSPoint{1e6, -3e5};
    const double tolerance = std::array{1e-4, 1e-9, 0.0}[trial % 3];
    const auto make = [&] { return onGrid ? GridCourse(random, hub) : RandomCourse(random, hub); };
    // Some courses are given twice, as links with the same route would be.
    std::vector<Points> given(4 + random.Below(30));
    for (size_t k = 0; k < given.size(); ++k) {
      given[k] = k > 0 && random.Below(4) == 0 ? given[random.Below(static_cast<int>(k))] : make();
    }
    std::vector<Points> others(onGrid ? 8 : 0);
    std::ranges::generate(others, [&] { return GridCourse(random, hub); });
    // The counter is handed views of the courses, so given must not change while the counter is in
    // use.
    TouchCounter counter(std::vector<std::span<const WKSPoint>>(given.begin(), given.end()), tolerance);
    std::vector<bool> held(given.size(), false);
    for (int step = 0; step < 80; ++step) {
      const size_t changed = random.Below(std::ssize(given));
      const Points& course = given[changed];
      if (counter.CanHold(course)) {
        const WKSEnvelope extent = WKSEnvelope::Of(course);
        // Adding and removing take the same course, extent and index. held mirrors what the
        // counter has and is flipped only here, so a course is never added twice under one index
        // or removed without having been added.
        ASSERT_TRUE(held[changed] ? counter.Remove(course, extent, changed) : counter.Add(course, extent, changed));
        held[changed] = !held[changed];
      }
      const bool isOther = !others.empty() && random.Below(3) == 0;
      const Points& asked = isOther ? others[random.Below(std::ssize(others))] : given[random.Below(std::ssize(given))];
      if (!counter.CanHold(asked)) continue;
      const size_t i = 1 + random.Below(std::ssize(asked) - 1);
      const WKSEnvelope reach = WKSEnvelope::Of(asked).Expanded(random.Below(2) * 1.5);
      int touches = 0;
      // The expected number takes in the held courses whose extent meets reach. A course that is
      // asked about while it is held counts its own segments too, and one given twice counts once
      // for each index held.
      for (size_t k = 0; k < given.size(); ++k) {
        if (!held[k] || !reach.Intersects(WKSEnvelope::Of(given[k]))) continue;
        for (size_t j = 1; j < given[k].size(); ++j) {
          touches += PlainSegmentsTouch(asked[i - 1], asked[i], given[k][j - 1], given[k][j], tolerance);
        }
      }
      ASSERT_EQ(counter.Touches(asked[i - 1], asked[i], reach), touches)
          << "trial " << trial << " step " << step << ": segment " << i << " of " << testing::PrintToString(asked);
    }
  }
}

// Nodes and the routes between them, as the engine hands them to the conflict search.
struct RouteNetwork {
  std::vector<RouteNode> nodes;
  std::vector<LinkRoute> routes;

  RouteNetwork() = default;
  // Routes point to nodes and ports to routes, so copied vectors alone would still refer into
  // other. A node is found again by its index and the route of a port by its rank, which therefore
  // must equal its place in routes. Declaring this constructor also suppresses the implicit move,
  // so a returned network is either elided or copied here with its pointers set right.
  RouteNetwork(const RouteNetwork& other) : nodes(other.nodes), routes(other.routes) {
    const auto nodeOf = [&](const RouteNode* node) { return &nodes[node - &other.nodes[0]]; };
    for (LinkRoute& route : routes) {
      route.fromNode = nodeOf(route.fromNode);
      route.toNode = nodeOf(route.toNode);
    }
    for (RouteNode& node : nodes) {
      for (RoutePort& port : node.ports) port.route = &routes[port.route->rank];
    }
  }
  RouteNetwork& operator=(const RouteNetwork&) = delete;

  // The pointers lead into routes of this network and hold until that vector grows or the network
  // is gone.
  std::vector<LinkRoute*> Ranked() {
    std::vector<LinkRoute*> ranked;
    for (LinkRoute& route : routes) ranked.push_back(&route);
    return ranked;
  }
};

// Stars, tangles and both at once, over places that share rows and columns, lie a hair apart or sit closer than the
// tolerance; some links keep a path of their own, slanted, short or doubling back, and some of those reach beyond the
// extent that they are found by.
void ConnectPorts(RouteNetwork& network);

RouteNetwork RandomNetwork(Random& random, double unit) {
  RouteNetwork network;
  const int placeCount = 2 + random.Below(30);
  const bool onGrid = random.Below(3) != 0;
  for (int i = 0; i < placeCount; ++i) {
    WKSPoint place = random.Within(8 * unit);
    if (onGrid) place = {std::round(place.x / unit) * unit * 0.5, std::round(place.y / unit) * unit * 0.5};
    // Some places are set by an earlier one with an offset of the order of 1e-5, below the
    // tolerance of 1e-4 that most seeds use. Others share its column but for 1e-13, or its row
    // exactly.
    if (random.Below(12) == 0 && i > 0) place = network.nodes[random.Below(i)].position + random.Within(1e-5);
    if (random.Below(12) == 0 && i > 0) place.x = network.nodes[random.Below(i)].position.x + 1e-13;
    if (random.Below(4) == 0 && i > 0) place.y = network.nodes[random.Below(i)].position.y;
    network.nodes.emplace_back().position = place;
  }
  const int hubs = random.Below(3);
  const int linkCount = 1 + random.Below(40);
  network.routes.reserve(linkCount);
  for (int i = 0; i < linkCount; ++i) {
    int from = random.Below(placeCount);
    int to = random.Below(placeCount);
    // When there are hubs, two links in three get one of them, the first one or two places, as an
    // end. The shift by one keeps the ends of a link at different nodes, for which there must be
    // at least two places.
    if (i % 3 != 0 && hubs > 0) from = random.Below(hubs);
    if (from == to) to = (to + 1) % placeCount;
    if (random.Below(2) == 0) std::swap(from, to);
    if (i > 0 && random.Below(6) == 0) {
      // A twin of the link before, or one that runs on from it.
      from = static_cast<int>(network.routes.back().toNode - network.nodes.data());
      to = random.Below(2) == 0 ? static_cast<int>(network.routes.back().fromNode - network.nodes.data()) : to;
      if (from == to) to = (to + 1) % placeCount;
    }
    LinkRoute& route =
        network.routes.emplace_back(RouteAlong({network.nodes[from].position, network.nodes[to].position}));
    route.rank = i;
    route.fromNode = &network.nodes[from];
    route.toNode = &network.nodes[to];
    if (random.Below(8) == 0) {
      Points bends(1 + random.Below(3));
      for (WKSPoint& bend : bends) {
        bend = random.Below(2) ? network.nodes[random.Below(placeCount)].position
                               : route.FromPoint() + random.Within(1e-4);
      }
      route.SetRoute(bends);
      if (random.Below(2) == 0) RouteByCase(route, kSides[random.Below(4)], kSides[random.Below(4)], Pass::First, unit);
      // A preserved route is not rerouted by the search but still counts as a conflict for the
      // others. Half of these get an extent of just their from end, so both searches have to go by
      // the stored extent and not by the points.
      route.state = RouteState::Preserved;
      // A path squared after its extent was measured.
      if (random.Below(2) == 0) route.extent = WKSEnvelope::Of(std::array{route.FromPoint()});
    } else {
      route.fromSide = kSides[random.Below(4)];
      route.toSide = kSides[random.Below(4)];
      RouteByCase(route, route.fromSide, route.toSide, Pass::First, unit);
    }
  }
  ConnectPorts(network);
  return network;
}

// A hub with links to places around it on a circle, whose coordinates pair off a rounding apart, and often more
// links than the conflict counts of a route reach.
RouteNetwork RandomCircle(Random& random, double unit) {
  RouteNetwork network;
  const int linkCount = 20 + random.Below(40);
  const double radius = unit * (3 + random.Below(20));
  network.nodes.resize(linkCount + 1);
  for (int i = 1; i <= linkCount; ++i) {
    const double angle = 2 * kPi * i / linkCount;
    network.nodes[i].position = {radius * std::cos(angle), radius * std::sin(angle)};
  }
  for (int i = 0; i < linkCount; ++i) {
    int from = 0;
    int to = i + 1;
    if (random.Below(3) == 0) std::swap(from, to);
    LinkRoute& route =
        network.routes.emplace_back(RouteAlong({network.nodes[from].position, network.nodes[to].position}));
    route.rank = i;
    route.fromNode = &network.nodes[from];
    route.toNode = &network.nodes[to];
    route.fromSide = kSides[random.Below(4)];
    route.toSide = kSides[random.Below(4)];
    RouteByCase(route, route.fromSide, route.toSide, Pass::First, unit);
  }
  ConnectPorts(network);
  return network;
}

// Has to run after the last route is made, because ports point into routes and a growing vector
// would move them. The angle of a port looks towards the other end of its link. The sort is
// stable, so ports of equal angle stay in the order of their routes, which is also the order in
// which neighbours are queued.
void ConnectPorts(RouteNetwork& network) {
  for (LinkRoute& route : network.routes) {
    route.fromNode->ports.push_back({&route, SegmentAngle(route.FromPoint(), route.ToPoint()), false});
    route.toNode->ports.push_back({&route, SegmentAngle(route.ToPoint(), route.FromPoint()), true});
  }
  for (RouteNode& node : network.nodes) {
    std::ranges::stable_sort(node.ports, {}, &RoutePort::angle);
    node.degree = static_cast<int>(node.ports.size());
  }
}

// The search as the rule gives it: for each link every route whose extent meets the link's, grown by the unit length,
// in the order of their ranks, each held against the route being tried segment by segment.
class LiteralSearch {
 public:
  LiteralSearch(std::span<LinkRoute* const> ranked, double unit, double tolerance)
      : ranked_(ranked), unit_(unit), tolerance_(tolerance) {}

  void Run() {
    for (LinkRoute* route : ranked_) {
      // A route that an earlier one has queued before its turn is no longer free; it is passed
      // over here and waits for the passes below.
      if (route->state == RouteState::Free) Resolve(*route);
    }
    bool changed = true;
    for (int pass = 0; pass < 20 && std::exchange(changed, false); ++pass) {
      const std::vector<LinkRoute*> waiting = std::exchange(queue_, {});
      // The whole batch goes back to Free before its first route is resolved, since Queue takes
      // only free ones; a route can so be queued again for the next pass. The passes end after 20
      // or after one that reroutes nothing, and what waits at that point stays Queued.
      for (LinkRoute* route : waiting) route->state = RouteState::Free;
      for (LinkRoute* route : waiting) changed |= Resolve(*route);
    }
  }

 private:
  int Count(const LinkRoute& tried, const LinkRoute& link, int limit) const {
    // The reach comes from the extent stored for the link, not from the route being tried, so the
    // same routes are compared for all 16 pairs of sides.
    const WKSEnvelope reach = link.extent.Expanded(unit_);
    int count = 0;
    for (const LinkRoute* other : ranked_) {
      if (other == &link || !reach.Intersects(other->extent)) continue;
      count += CountRouteCrossings(tried, *other, limit, tolerance_);
      if (count >= limit) break;
    }
    return count;
  }

  // Starts from the present route and takes another pair of sides only for fewer conflicts, or for
  // as many with fewer bends, so on a full tie the earlier choice stays. It stops trying at no
  // conflicts and fewer than two bends. The result tells whether the route was replaced, which
  // keeps the passes in Run going.
  bool Resolve(LinkRoute& route) {
    int bestConflicts = Count(route, route, 9999);
    int bestBends = route.BendCount();
    std::optional<std::pair<Side, Side>> best;
    LinkRoute tried = route;
    for (int sides = 0; sides < 16 && !(bestConflicts == 0 && bestBends < 2); ++sides) {
      if (!RouteByCase(tried, kSides[sides / 4], kSides[sides % 4], Pass::Conflict, unit_)) continue;
      if (bestConflicts == 0 && bestBends <= tried.BendCount()) continue;
      // One more than the best is limit enough to tell equal from worse: with a best of 3 the
      // count may stop at 4, since such a route is not taken anyway.
      const int conflicts = Count(tried, route, bestConflicts + 1);
      if (conflicts < bestConflicts || (conflicts == bestConflicts && tried.BendCount() < bestBends)) {
        bestConflicts = conflicts;
        bestBends = tried.BendCount();
        best = std::pair(kSides[sides / 4], kSides[sides % 4]);
      }
    }
    if (best) {
      // The comparisons need the old sides and so come before the assignment. Where the side at a
      // node changes, the other links of that node are queued for another look, those of the from
      // node first.
      if (best->first != route.fromSide) QueueAll(*route.fromNode, route);
      if (best->second != route.toSide) QueueAll(*route.toNode, route);
      std::tie(route.fromSide, route.toSide) = *best;
      RouteByCase(route, route.fromSide, route.toSide, Pass::Conflict, unit_);
    }
    // A route left with two or more conflicts waits for another try, whether or not it was
    // replaced; with a single one it is left alone.
    if (bestConflicts >= 2) Queue(route);
    return best.has_value();
  }

  void QueueAll(const RouteNode& node, const LinkRoute& route) {
    for (const RoutePort& port : node.ports) {
      if (port.route != &route) Queue(*port.route);
    }
  }

  void Queue(LinkRoute& route) {
    // Keeps a route from standing in the queue twice, and a preserved one from entering it.
    if (route.state != RouteState::Free) return;
    route.state = RouteState::Queued;
    queue_.push_back(&route);
  }

  std::span<LinkRoute* const> ranked_;
  double unit_;
  double tolerance_;
  std::vector<LinkRoute*> queue_;
};

TEST(SquareLinks, TheConflictSearchFindsTheRoutesOfALiteralSearchWhicheverWayItCounts) {
  const double units[] = {1.0, 10.0, 1e-3, 0.37, 0.012};
  for (uint32_t seed = 1; seed <= 460; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed);
    const double unit = units[seed % 5];
    const double tolerance = seed % 7 == 0 ? 0.0 : 1e-4;
    // start stays untouched: the literal search and both ways of counting work on copies of it.
    // The points are then compared without a tolerance, so a different choice between equal routes
    // would fail too.
    const RouteNetwork start = seed <= 400 ? RandomNetwork(random, unit) : RandomCircle(random, unit);
    RouteNetwork literal = start;
    LiteralSearch(literal.Ranked(), unit, tolerance).Run();
    for (const ConflictCount counting : {ConflictCount::Pairwise, ConflictCount::InBulk}) {
      RouteNetwork network = start;
      CancelPoller poller;
      ResolveAllConflicts(poller, network.Ranked(), unit, tolerance, counting);
      for (size_t i = 0; i < network.routes.size(); ++i) {
        ASSERT_EQ(network.routes[i].points, literal.routes[i].points) << "link " << i;
        ASSERT_EQ(network.routes[i].fromSide, literal.routes[i].fromSide) << "link " << i;
        ASSERT_EQ(network.routes[i].toSide, literal.routes[i].toSide) << "link " << i;
        // Those left waiting when the search ends show that each link counted its conflicts alike.
        ASSERT_EQ(network.routes[i].state, literal.routes[i].state) << "link " << i;
      }
    }
  }
}

TEST(SquareLinks, ALinkTakesTheSidesThatAvoidItsNeighbours) {
  // A single bend at (0, 8) would cross the link from c to d at (2, 8). The one at (10, 0) passes
  // below c, which lies at y = 3, and has fewer bends than a route with a middle leg.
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
  // The ray leaves at 45 degrees and normally ends after one unit, at (0.71, 0.71). On a link of
  // 0.5 it stops level with the middle, at 0.25. In the last case the ray would meet y = 9 only at
  // x = 9, past the far end at 4, so a new leg stands halfway, at x = 2.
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
        // Swapping x and y maps the ray at 45 degrees onto itself, so the same angle serves for
        // the second round.
        std::ranges::reverse(*list);
        for (WKSPoint& point : *list) std::swap(point.x, point.y);
      }
    }
  }
}

// Checks a route bent at its from end: it leaves along the ray, stays square after it, keeps within the box of the
// route as it was grown by one unit, and does not come back across the ray.
void ExpectShortBend(const Points& before, const LinkRoute& after, double angle, double unitLength) {
  const std::span<const WKSPoint> points = after.points;
  EXPECT_THAT((points[1] - points[0]).Unit(), IsNear(WKSPoint{std::cos(angle), std::sin(angle)}));
  EXPECT_TRUE(IsSquare(points.subspan(1)));
  EXPECT_EQ(points.back(), before.back());
  const WKSEnvelope reach = WKSEnvelope::Of(before).Expanded(unitLength * (1 + 1e-12));
  for (const WKSPoint point : points) EXPECT_TRUE(reach.Contains(point)) << point << " lies far from the route";
  // Starts with the third segment, because the second begins where the ray ends and would always
  // touch it.
  for (size_t i = 2; i + 1 < points.size(); ++i) {
    EXPECT_FALSE(SegmentsTouch(points[0], points[1], points[i], points[i + 1], 1e-9)) << "segment " << i;
  }
}

// A ray that runs nearly along the leg it is to reach, or away from it, would meet that leg far out; it stops after a
// unit instead, or level with the middle of the first leg, and a new leg joins it to the route.
TEST(SquareLinks, APortIsBentCloseToItsRouteWhereTheRayWouldMeetTheRouteFarOut_Mended) {
  // About 85.7 and 4.3 degrees, mirror images about the diagonal. The steep ray rises 13.3 for 1
  // across, so it would reach x = 0.5 only at y = 6.7, beyond the leg there, which runs from 2 to
  // 4.
  const double nearVertical = kPi / 2 * 20 / 21;
  const double nearFlat = kPi / 2 / 21;
  const WKSPoint steep = {std::cos(nearVertical), std::sin(nearVertical)};
  const WKSPoint flat = {steep.y, steep.x};
  // The point where the steep ray is at y = 0.2, half of a first leg of 0.4.
  const WKSPoint halfway = steep * (0.2 / steep.y);
  const struct {
    const char* what;
    Points route;
    double angle;
    Points bends;
  } cases[] = {
      {"a short straight link", {{0, 0}, {0, 0.8}}, nearFlat, {flat, {0, flat.y}}},
      {"on to a leg close by", {{0, 0}, {0, 2}, {0.5, 2}, {0.5, 4}}, nearVertical, {steep, {steep.x, 2}, {0.5, 2}}},
      {"a ray away from the corner", {{0, 0}, {0, -2}, {3, -2}}, nearVertical, {steep, {steep.x, -2}}},
      {"stopped level with the middle of a short first leg",
       {{0, 0}, {0, 0.4}, {0.5, 0.4}, {0.5, 0.8}},
       nearVertical,
       {halfway, {halfway.x, 0.4}, {0.5, 0.4}}},
  };
  // Each case also holds from the to end, and mirrored about the diagonal.
  for (auto [what, points, angle, bends] : cases) {
    for (const bool isMirrored : {false, true}) {
      for (const bool isToEnd : {false, true}) {
        SCOPED_TRACE(testing::Message() << what << (isToEnd ? ", to end" : "") << (isMirrored ? ", mirrored" : ""));
        LinkRoute route = RouteAlong(points);
        if (isToEnd) std::ranges::reverse(route.points);
        BendPortToAngle({&route, 0, isToEnd}, angle, 1.0);
        if (isToEnd) std::ranges::reverse(route.points);
        EXPECT_THAT(route.Bends(), ArePoints(bends));
        ExpectShortBend(points, route, angle, 1.0);
      }
      for (Points* list : {&points, &bends}) {
        for (WKSPoint& point : *list) std::swap(point.x, point.y);
      }
      // Mirroring turns the angle into its complement, so it has to change together with the two
      // lists.
      angle = kPi / 2 - angle;
    }
  }
}

// Any square route, bent at any angle a fan-out gives, keeps within a unit of where it ran.
TEST(SquareLinks, NoBentPortReachesFartherThanAUnitBeyondItsRoute_Mended) {
  Random random(5);
  for (int trial = 0; trial < 100'000; ++trial) {
    const Points course = RandomCourse(random, {});
    if (!IsSquare(course)) continue;
    const int ports = 1 + random.Below(400);
    // The angle lies strictly inside a quadrant, as the shares are of ports + 1: one port gives 45
    // degrees, two give 30 or 60, before some quarter turns are added.
    const double angle = (1 + random.Below(ports)) * (kPi / 2) / (ports + 1) + random.Below(4) * (kPi / 2);
    const double unitLength = random.Below(2) == 0 ? 1.0 : 0.25;
    const bool isToEnd = random.Below(2) == 0;
    LinkRoute route = RouteAlong(course);
    BendPortToAngle({&route, 0, isToEnd}, angle, unitLength);
    const WKSEnvelope reach = WKSEnvelope::Of(course).Expanded(unitLength * (1 + 1e-9));
    for (const WKSPoint point : route.points) {
      ASSERT_TRUE(reach.Contains(point)) << point << " bent at " << angle << " from " << testing::PrintToString(course);
    }
  }
}

// So that a kept course does not leave a crowded node on top of another.
TEST(SquareLinks, APortOfARouteWithMoreBendsThanTheRouterGivesIsBentToo_Mended) {
  LinkRoute route = RouteAlong({{0, 0}, {0, 5}, {2, 5}, {2, 7}, {4, 7}, {4, 9}, {6, 9}});
  // The ray would meet the line x = 2 only 2.8 units out. A new leg at x = 1, halfway along the
  // second leg, joins it to the route instead, and the bends from (2, 5) on stay as they were.
  BendPortToAngle({&route, 0, false}, kPi / 4, 1.0);
  EXPECT_THAT(route.Bends(), ArePoints({{1, 1}, {1, 5}, {2, 5}, {2, 7}, {4, 7}, {4, 9}}));
}

// The directions, in degrees, in which straight links leave a node after its fan-out. They are given by rising angle.
std::vector<int> FannedOut(const std::vector<std::pair<Side, double>>& sidesAndLengths) {
  // A deque leaves its elements in place when it grows at the end, which the pointers in
  // node.ports rely on; a vector could move them. The ports get no angle, so their place in the
  // list alone gives the order round the node.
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
  // The longer link of each side stays on its axis, at 0 and 90 degrees. The other two share the
  // quadrant between them and divide it in thirds, at 30 and 60.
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
  // The Top link of 5 keeps 90 degrees, and the one of 3 goes to 45 when it is listed before it or
  // to 135 when it is listed after it. The Left link in between has no say, even with a length of
  // 9.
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
      // The flags count as 0 or 1 and drop the point at a node with more than four links, so only
      // its slanted first segment is exempt from being square.
      EXPECT_TRUE(IsSquare({points.begin() + fansAtStart, points.end() - fansAtEnd})) << "seed " << seed;
      fans += !IsSquare(points);
    }
  }
  // Without this the test would also pass if no seed had given a slanted end.
  EXPECT_GT(fans, 0);
}

// The length that two segments share along one line.
double SharedLength(WKSPoint p1, WKSPoint p2, WKSPoint q1, WKSPoint q2) {
  const WKSPoint along = p2 - p1;
  const double length = std::sqrt(along.NormSquared());
  if (length == 0 || std::abs(along.Cross(q1 - p1)) > 1e-9 * length || std::abs(along.Cross(q2 - p1)) > 1e-9 * length) {
    return 0;
  }
  // a and b are the places of the other segment's ends along the first one. For (0, 0) to (4, 0)
  // and (3, 0) to (9, 0) they are 3 and 9, and min(4, 9) - max(0, 3) leaves a shared length of 1.
  const double a = along.Dot(q1 - p1) / length;
  const double b = along.Dot(q2 - p1) / length;
  return std::max(0.0, std::min(length, std::max(a, b)) - std::max(0.0, std::min(a, b)));
}

TEST(SquareLinks, TheLinksOfAHugeHubAreSearchedAndFannedOutSoThatNoneRunOnAnother) {
  const TestDiagram star = Star(400);
  star.SelectAll();
  ASSERT_EQ(star.Run(MakeAlgorithm("SquareLinks")), S_OK);
  std::vector<Points> routes;
  for (const auto& link : star.diagram->Links()) {
    routes.push_back(link->Points());
    EXPECT_TRUE(IsSquare(std::span(routes.back()).subspan(1)));
  }
  int overlaps = 0;
  for (size_t a = 0; a < routes.size(); ++a) {
    for (size_t b = a + 1; b < routes.size(); ++b) {
      for (size_t i = 1; i < routes[a].size(); ++i) {
        for (size_t j = 1; j < routes[b].size(); ++j) {
          // Links that cross or merely meet share no length, so the hub where they all start does
          // not count as an overlap.
          overlaps += SharedLength(routes[a][i - 1], routes[a][i], routes[b][j - 1], routes[b][j]) > 1e-6;
        }
      }
    }
  }
  EXPECT_EQ(overlaps, 0);
}

TEST(SquareLinks, ACancelKeepsTheRoutesMadeSoFarAndLeavesTheOtherLinksAlone) {
  const Points detour = {{77, 99}};
  bool sawBoth = false;
  // Lets the cancel come one poll later each time until a run ends without it, so that the cancel
  // falls at different stages of the work. The vertex (77, 99) marks a link that has not been
  // written yet.
  for (int polls = 0;; ++polls) {
    const TestDiagram star = Star(8);
    star.SelectAll();
    for (const auto& link : star.diagram->Links()) link->vertices.assign(detour.begin(), detour.end());
    const auto cancel = MakeObject<CancelAfter>(polls);
    ASSERT_EQ(star.Run(MakeAlgorithm("SquareLinks", {{"Preserve path", false}}), cancel.Get()), S_OK);
    if (!cancel->Fired()) break;
    for (const auto& link : star.diagram->Links()) EXPECT_TRUE(VerticesOf(*link) == detour || IsSquare(link->Points()));
    // Three of the eight links still with their detour means that the other five were routed, so
    // the cancel came in the middle and kept what was done.
    sawBoth |= std::ranges::count(star.State().vertices, detour) == 3;
  }
  EXPECT_TRUE(sawBoth);
}

TEST(SquareLinks, ReadsTheDistanceUnderItsFormerNameToo) {
  const auto algorithm = Query<ITevrinAlgoSquareLinks>(MakeAlgorithm("SquareLinks"));
  double distance = 0;
  // The spelling of this key is what is being tested; correcting it would only test the present
  // name.
  algorithm->PutParameterSet(MakeSet({{"Distance betwen links", 3.5}}).Get());
  algorithm->GetDistanceBetweenLinks(&distance);
  EXPECT_EQ(distance, 3.5);
}

}  // namespace
}  // namespace tevrin::test
