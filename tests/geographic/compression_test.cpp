/*
 * Runs the compression layout and checks the outcome by geometry. Most tests build a diagram, call
 * Compress and compare offsets between nodes, as the drawing as a whole may shift. Expected
 * distances follow from treating a symbol as a disc of half its diagonal, with a gap of the mean
 * symbol width between discs. Two internals are tested directly: CutRings on a graph built inside
 * a run, and DiscRow::FreeTravel against a search over all pairs. Site supplies nested containers,
 * whose Block is taken before and after a run. CancelAfter serves both as a watchdog against
 * endless loops and as a way to stop at a chosen poll.
 */
#include "geographic/compression/disc_row.h"
#include "geographic/compression/ring_cutting.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "support/probe.h"

namespace tevrin::test {
namespace {

// Between the centres of two 1 by 1 symbols that have been pushed together: two radii and one width.
const double kPitch = std::sqrt(2.0) + 1;

void Compress(const TestDiagram& diagram, const Settings& settings = {}) {
  EXPECT_EQ(diagram.Run(MakeAlgorithm("Compression", settings)), S_OK);
}

// Offsets between nodes do not depend on where the finished drawing lies, so tests can use them
// without knowing its centre.
WKSPoint Span(const TestDiagram& diagram, const std::string& from, const std::string& to) {
  return diagram.At(to) - diagram.At(from);
}

Points RelativeTo(WKSPoint origin, Points points) {
  for (WKSPoint& point : points) point -= origin;
  return points;
}

TEST(Compression, ShortensLinksInTheirOwnDirectionsAroundTheFormerCentre) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {20, 0}}, {"c", {20, 10}}}, "a>b b>c");
  diagram.Link(0).vertices = {{5, 5}};
  const auto algorithm = MakeAlgorithm("Compression", {{"Distance between clusters", 3.0}});
  ASSERT_EQ(diagram.Run(algorithm), S_OK);
  const double half = kPitch / 2;
  // The nodes' extent runs from (0, 0) to (20, 10), so its centre is (10, 5). Each link shrinks to
  // one pitch along its own axis, which leaves an L one pitch wide and high around that centre.
  EXPECT_THAT(RelativeTo({10, 5}, diagram.State().positions), ArePoints({{-half, -half}, {half, -half}, {half, half}}));
  EXPECT_THAT(diagram.Link(0).vertices, testing::IsEmpty());

  // The distance of 3.0 set above reads back as 0 after the run, and the spacing checked above
  // shows no trace of it.
  for (const auto& [name, value] : ParametersOf(algorithm)) {
    if (name != u"Compress Toward center" && name != u"Distance between clusters") continue;
    EXPECT_EQ(value.ToNumber(), 0.0);
  }
}

TEST(Compression, OpensARingAtItsLongestLinkAndIgnoresParallelLinks) {
  // The link "c>a" is the longest at about 22.4, so it is the one opened, and the two others can
  // shrink along the axes. Were "a>b" and "b>a" taken for a ring of two, the wrong link might be
  // cut.
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {20, 0}}, {"c", {20, 10}}}, "c>a a>b b>a b>c");
  Compress(diagram);
  EXPECT_THAT(Span(diagram, "a", "b"), IsAt(kPitch, 0));
  EXPECT_THAT(Span(diagram, "b", "c"), IsAt(0, kPitch));
}

TEST(Compression, OfEquallyLongRingLinksTheFirstAlongTheRingIsCut) {
  // Each side is 50 long, so length alone cannot decide between them.
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {50, 0}}, {"c", {80, 40}}, {"d", {30, 40}}}, "a>b b>c c>d d>a");
  // The weights of the links in their order, and the link that is cut.
  const std::pair<std::array<double, 4>, std::string> cases[] = {{{1, 1, 1, 1}, "a b"}, {{5, 9, 2, 9}, "b c"}};
  for (const auto& [weights, cut] : cases) {
    InsideRun(diagram, [&](Probe& probe, const GatheredFeatures& features) {
      LayoutGraph graph;
      probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph);
      // The weights are replaced after the graph is built and before CutRings reads them. In the
      // second case "b>c" and "d>a" tie at 9, and "b>c" comes first along the ring.
      for (int i = 0; i < 4; ++i) graph.links[i]->weight = weights[i];
      compression::CutRings(probe, graph);
      const auto isCut = [](const AlgTevLink* link) { return link->state == mark::kCut; };
      ASSERT_EQ(std::ranges::count_if(graph.links, isCut), 1);
      const AlgTevLink* link = *std::ranges::find_if(graph.links, isCut);
      EXPECT_EQ(NamesOf(std::array{link->from, link->to}), cut);
    });
  }
}

TEST(Compression, StopsBeforeANodeThatIsInTheWay) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {20, 0}}, {"x", {10, 0}}, {"y", {10, 2}}}, "a>b x>y");
  Compress(diagram);
  // One of the two ends comes up against "x", which lies 10 from either of them, and halts one
  // pitch short of it on the far side. The other 10 remain as they were.
  EXPECT_THAT(Span(diagram, "a", "b"), IsAt(10 + kPitch, 0));
  // These two are 2 apart, already less than the pitch of about 2.41, and compression does not
  // push them away from each other.
  EXPECT_THAT(Span(diagram, "x", "y"), IsAt(0, 2));
}

TEST(Compression, EndsWhenRoundingSwallowsAMove) {
  Random random(1);
  for (int i = 0; i < 50; ++i) {
    // Near 4e6 neighbouring doubles lie about 4.7e-10 apart, so a tolerance of 1e-9 is hardly more
    // than two such steps. A smaller move can vanish when it is added to a coordinate, and a loop
    // that waits for progress would then go on for ever.
    TestDiagram diagram({.tolerance = 1e-9});
    diagram.AddNode("a", WKSPoint{0, 4e6} + random.Within(1));
    diagram.AddNode("b", WKSPoint{0, 4e6 + 50} + random.Within(1));
    diagram.AddLink("a", "b");
    // The watchdog cancels the run after 1000 polls, so an endless loop shows up as a failed test
    // and not as a hang.
    const auto watchdog = MakeObject<CancelAfter>(1000);
    ASSERT_EQ(diagram.Run(MakeAlgorithm("Compression"), watchdog.Get()), S_OK);
    EXPECT_FALSE(watchdog->Fired());
    EXPECT_NEAR(Span(diagram, "a", "b").Norm(), kPitch, kSlack);
  }
}

TEST(Compression, GivesUpOnBranchesThatOnlyCreep) {
  const TestDiagram diagram = MapNetwork(40, {.seed = 552});
  // The budget is 10,000 polls for each of the 40 nodes. The seed is part of the test, since
  // another network need not contain branches that creep.
  const auto watchdog = MakeObject<CancelAfter>(40 * 10'000);
  ASSERT_EQ(diagram.Run(MakeAlgorithm("Compression"), watchdog.Get()), S_OK);
  EXPECT_FALSE(watchdog->Fired());
}

TEST(Compression, TheSearchForRoomAgreesWithTryingEveryPair) {
  using namespace compression;
  constexpr double kGap = 0.5;
  Random random(2);
  std::vector<Disc> discs(90);
  for (Disc& disc : discs) disc = {random.Within(300), random.Between(0, 4)};
  DiscRow row(discs, kGap);
  for (int trial = 0; trial < 1000; ++trial) {
    // Sorting four indices from 0 to 90 gives two half-open stretches that do not overlap. Equal
    // indices make a stretch empty, and 90 is allowed as an end because it is one past the last
    // disc.
    std::array<int, 4> ends = {random.Below(91), random.Below(91), random.Below(91), random.Below(91)};
    std::ranges::sort(ends);
    const std::array<Stretch, 2> side = {{{ends[0], ends[1]}, {ends[2], ends[3]}}};
    const auto moves = [&](int i) { return (i >= ends[0] && i < ends[1]) || (i >= ends[2] && i < ends[3]); };
    const WKSPoint direction = random.Within(1).Unit();

    // The plain search starts from the longest travel allowed, 20, and takes the least over the
    // pairs of a moving and a resting disc.
    double expected = 20;
    for (int mover = 0; mover < 90; ++mover) {
      for (int other = 0; other < 90 && moves(mover); ++other) {
        const WKSPoint offset = discs[other].centre - discs[mover].centre;
        const double reach = discs[other].radius + discs[mover].radius + kGap;
        const double aside = direction.Cross(offset);
        // Pairs that move together keep their distance, and a disc no more than 0.01 ahead or
        // farther aside than the reach cannot be hit.
        if (moves(other) || direction.Dot(offset) <= 0.01 || std::abs(aside) > reach) continue;
        // Contact comes where the centres are one reach apart, which is half a chord before the
        // point level with the obstacle. An obstacle 5 ahead and 0 aside with a reach of 2 allows
        // a travel of 3.
        expected = std::min(expected, direction.Dot(offset) - std::sqrt(reach * reach - aside * aside));
      }
    }
    std::optional<Contact> contact;
    // The second attempt gets the contact that the first one left behind. It may shorten the
    // search but must not change the answer.
    for (const char* attempt : {"afresh", "from the contact"}) {
      // A travel below the least one, or a negative one from discs that overlap already, counts as
      // 0. The comparison is exact, so the formula above may fail it through rounding if its terms
      // are rearranged.
      ASSERT_EQ(row.FreeTravel(side, direction, 20, 0.01, contact), expected < 0.01 ? 0 : expected) << trial << attempt;
    }

    const WKSPoint shift = random.Within(5);
    row.Shift(side, shift);
    // The plain copy gets the same shift as the row, or the next trial would compare two different
    // layouts.
    for (int i = 0; i < 90; ++i) discs[i].centre += moves(i) ? shift : WKSPoint();
  }
}

// A disc that lies no farther ahead than the least travel counts as beside the way. It could only be grazed, and
// whether it would be is for rounding to decide.
TEST(Compression, ADiscThatTheWayOnlyGrazesIsNoObstacle_Mended) {
  using namespace compression;
  // The reach is 1 + 1 + 0.5 = 2.5. The first obstacle is 0.4 of the least travel ahead and is
  // ignored, so the full 10 remain. The second is twice the least travel ahead and exactly one
  // reach away, so there is contact at once. The third lies straight ahead and leaves 5 - 2.5.
  constexpr double kLeast = 1e-5;
  const struct {
    WKSPoint obstacle;
    double travel;
  } cases[] = {
      {{0.4 * kLeast, 2.5}, 10},
      {{2 * kLeast, std::sqrt(2.5 * 2.5 - 4 * kLeast * kLeast)}, 0},
      {{5, 0}, 2.5},
  };
  for (const auto& [obstacle, travel] : cases) {
    const Disc discs[] = {{{0, 0}, 1}, {obstacle, 1}};
    const DiscRow row(discs, 0.5);
    const Stretch mover[] = {{0, 1}};
    std::optional<Contact> contact;
    EXPECT_DOUBLE_EQ(row.FreeTravel(mover, {1, 0}, 10, kLeast, contact), travel) << obstacle;
  }
}

// The same network a long way off, where the coordinates keep fewer digits after the point.
TEST(Compression, GivesTheSameResultAnywhereOnTheMap_Mended) {
  const WKSPoint shift = {1e7, -1e7};
  for (const uint32_t seed : {1, 2, 3}) {
    // A run changes the diagram it is given, so the network is built twice from one seed, and the
    // copies differ by the shift alone.
    const auto network = [&] { return MapNetwork(120, {.extraLinks = 10, .seed = seed, .reach = 0}); };
    const TestDiagram here = network();
    const TestDiagram there = network();
    for (const auto& node : there.diagram->Nodes()) node->position += shift;
    Compress(here);
    Compress(there);
    EXPECT_THAT(RelativeTo(shift, there.State().positions), ArePoints(here.State().positions)) << seed;
  }
}

TEST(Compression, DrawsLoneNodesAlongTheirRaysAndOverlappingOnesAsOneBlock) {
  const TestDiagram diagram(
      {{"middle", {0, 0}}, {"west", {-50, 0}}, {"e1", {49, 0}}, {"e2", {49.5, 0}}, {"e3", {50, 0}}});
  Compress(diagram);
  // The three overlapping symbols cover 2 by 1, which as one disc has a radius of sqrt(5) / 2.
  // Added to the radius of "middle" and the gap of 1, this puts the block's centre, "e2", about
  // 2.83 out, with its neighbours still 0.5 to either side.
  const double block = std::sqrt(0.5) + 1 + std::sqrt(5.0) / 2;
  EXPECT_THAT(diagram.State().positions,
              ArePoints({{0, 0}, {-kPitch, 0}, {block - 0.5, 0}, {block, 0}, {block + 0.5, 0}}));
}

// Symbols of mixed sizes, closely packed but with no two discs overlapping.
struct Packing {
  Points places;
  Points sizes;

  bool Fits(WKSPoint place, WKSPoint size) const {
    for (size_t i = 0; i < places.size(); ++i) {
      // Discs that just touch are accepted.
      if (place.Distance(places[i]) < (size.Norm() + sizes[i].Norm()) / 2) return false;
    }
    return true;
  }
};

// On a grid, with symbols of two sizes; or where they fit in a square.
Packing GridPacking(Random& random) {
  Packing packing;
  for (int i = 0; i < 8; ++i) {
    const double side = random.Below(2) == 0 ? 1 : 6;
    // The largest symbols need 6 * sqrt(2), about 8.49, between their centres. The grid step of 10
    // leaves room for that and for the random offset, so Fits is not asked.
    packing.places.push_back(WKSPoint{10.0 * (i % 3), 10.0 * (i / 3)} + random.Within(0.5));
    packing.sizes.push_back({side, side});
  }
  return packing;
}

Packing SquarePacking(Random& random) {
  Packing packing;
  // Places that do not fit are drawn again until there are 25. With more or larger symbols in the
  // same square this loop might not end.
  while (packing.places.size() < 25) {
    const WKSPoint place = random.Within(12);
    const WKSPoint size = {random.Between(1, 3), random.Between(1, 3)};
    if (!packing.Fits(place, size)) continue;
    packing.places.push_back(place);
    packing.sizes.push_back(size);
  }
  return packing;
}

// Each node is drawn in along its ray as far as the others let it, but never outward. The nodes that have yet to move
// stand in its way too, so that no node takes the place of another: discs end up the gap apart, or as far apart as
// they were.
TEST(Compression, LoneNodesNeverMoveOutwardNorOntoEachOther_Mended) {
  Random random(4);
  for (const auto pack : {GridPacking, SquarePacking}) {
    for (int trial = 0; trial < 300; ++trial) {
      const Packing packing = pack(random);
      const int count = static_cast<int>(packing.places.size());
      TestDiagram diagram;
      WKSEnvelope extent;
      double gap = 0;
      for (int i = 0; i < count; ++i) {
        diagram.AddNode(NodeName(i), packing.places[i]).size = packing.sizes[i];
        extent.Unite(WKSEnvelope::Around(packing.places[i], packing.sizes[i].x, packing.sizes[i].y));
        // Adds up to the mean width of the symbols, the gap that the layout keeps between discs.
        gap += packing.sizes[i].x / count;
      }
      Compress(diagram);
      const Points after = diagram.State().positions;
      for (int a = 0; a < count; ++a) {
        // The rays run to the centre of the extent with its symbols, not to that of the node
        // positions, and the two differ when sizes are mixed.
        const WKSPoint centre = extent.Centre();
        ASSERT_LE(after[a].Distance(centre), packing.places[a].Distance(centre) + kSlack) << count << " " << trial;
        for (int b = 0; b < a; ++b) {
          const double apart = packing.places[a].Distance(packing.places[b]);
          const double radii = (packing.sizes[a].Norm() + packing.sizes[b].Norm()) / 2;
          // Nodes that began closer than the gap allows need only stay as far apart as they were.
          // With four symbols of each size the gap is 3.5, so two large ones that stood 10 apart
          // must keep 10, not 8.49 + 3.5.
          ASSERT_GE(after[a].Distance(after[b]), std::min(apart, radii + gap) - kSlack) << count << " " << trial;
        }
      }
    }
  }
}

TEST(Compression, CloseNodesMoveAsOneBlock) {
  for (const bool absolute : {true, false}) {
    TestDiagram diagram({{"a", {0, 0}}, {"b", {3, 4}}, {"c", {60, 4}}}, "a>b b>c");
    for (const auto& node : diagram.diagram->Nodes()) node->size = {0.5, 0.5};
    Compress(diagram, {{"Cluster threshold distance", absolute ? 6.0 : 12.0}, {"Absolute parameters", absolute}});
    // In relative units the result is also scaled as a whole. The pair "a" and "b" is rigid, so
    // its width of 3 gives the factor, and dividing by it lets both modes share the checks.
    const double scale = absolute ? 1 : Span(diagram, "a", "b").x / 3;
    EXPECT_THAT(Span(diagram, "a", "b") / scale, IsAt(3, 4));
    EXPECT_LT(Span(diagram, "b", "c").x / scale, 3);
    // The fit gives the result the area that the nodes had.
    const WKSEnvelope box = WKSEnvelope::Of(diagram.State().positions);
    // The nodes spanned 60 by 4, an area of 240. It must return in relative units and must not in
    // absolute ones.
    EXPECT_EQ(std::abs(box.Width() * box.Height() - 240) < kSlack, !absolute);
  }
}

// A site of three nodes, of which "a" and "b" lie in an inner container, with a link out to a distant pair.
struct Site : TestDiagram {
  // Links 0 and 1 stay within the outer container, while link 2 leaves it. The order in which the
  // containers are added can be swapped, as the outcome must not depend on it, and so the outer
  // one gets its contents only once both exist.
  Site(ElementType innerType, ElementType outerType, bool innerFirst)
      : TestDiagram({{"a", {0, 0}}, {"b", {6, 4}}, {"c", {20, 10}}, {"far", {200, 10}}, {"end", {200, 90}}},
                    "a>b b>c a>far far>end") {
    Link(0).vertices = {{6, 0}};
    Link(1).vertices = {{6, 10}};
    Link(2).vertices = {{1, 8}, {15, 8}, {50, 8}, {120, 30}};
    if (!innerFirst) outer = &diagram->AddContainer(u"outer", {10, 5}, {}, outerType);
    inner = &diagram->AddContainer(u"inner", {3, 2}, {&(*this)["a"], &(*this)["b"]}, innerType);
    if (innerFirst) outer = &diagram->AddContainer(u"outer", {10, 5}, {}, outerType);
    outer->contents = {inner, &(*this)["c"]};
  }

  // What has to travel rigidly with "a": the other two nodes, both containers and the bends of the
  // links between them. Link 2 is left out because its far end moves on its own.
  Points Block() const {
    Points points = {At("b"), At("c"), inner->position, outer->position};
    for (const size_t link : {0, 1})
      points.insert(points.end(), Link(link).vertices.begin(), Link(link).vertices.end());
    return RelativeTo(At("a"), points);
  }

  host::Node* inner = nullptr;
  host::Node* outer = nullptr;
};

TEST(Compression, NestedContainersMoveAsOneRigidBlock) {
  // Bits 1 and 2 choose the types of the inner and the outer container, and bit 4 the order in
  // which they are added.
  for (int variant = 0; variant < 8; ++variant) {
    SCOPED_TRACE(variant);
    const auto typeOf = [&](int bit) { return variant & bit ? ElementType::Node : ElementType::Drawing; };
    const Site site(typeOf(1), typeOf(2), variant & 4);
    const Points before = site.Block();
    Compress(site);
    // Without a real move of "a", the unchanged block below would prove nothing.
    EXPECT_GT(site.At("a").Norm(), 50);
    EXPECT_LT(Span(site, "a", "far").Norm(), 25);
    EXPECT_THAT(site.Block(), ArePoints(before));
    // The bends at (50, 8) and (120, 30) lay outside the container and are dropped, while those
    // above its nodes travel with it.
    EXPECT_THAT(RelativeTo(site.At("a"), VerticesOf(site.Link(2))), ArePoints({{1, 8}, {15, 8}}));
  }
}

TEST(Compression, AGroupCarriesItsVerticesAndItsContainersOnce) {
  Site site(ElementType::Node, ElementType::Node, true);
  site.AddNode("near", {25, 10});
  site.AddNode("next", {30, 10});
  site.AddLink("c", "near", {{19, 9}, {23, 20}});
  site.AddLink("near", "next", {{27, 12}});
  const Points before = site.Block();
  // "c", "near" and "next" follow one another at 5, within the threshold of 6, so the group
  // reaches beyond the container. Whatever belongs to both must be shifted once, or it would end
  // up away from "a".
  Compress(site, {{"Cluster threshold distance", 6.0}});
  EXPECT_THAT(site.Block(), ArePoints(before));
  // The bend at (19, 9) lies over the container and is kept, and the one at (23, 20) is dropped.
  EXPECT_THAT(RelativeTo(site.At("a"), site.Link(4).Points()), ArePoints({{20, 10}, {19, 9}, {25, 10}}));
  EXPECT_THAT(RelativeTo(site.At("a"), site.Link(5).Points()), ArePoints({{25, 10}, {27, 12}, {30, 10}}));
  // This link leaves both the container and the group.
  EXPECT_THAT(RelativeTo(site.At("a"), VerticesOf(site.Link(2))), ArePoints({{1, 8}, {15, 8}}));
}

TEST(Compression, ASelfLoopTravelsWithItsContainer) {
  Site site(ElementType::Node, ElementType::Drawing, true);
  site.AddLink("b", "b", {{5, 3}, {4, 4}});
  Compress(site);
  EXPECT_GT(site.At("a").Norm(), 50);
  EXPECT_THAT(RelativeTo(site.At("a"), site.Link(4).Points()), ArePoints({{6, 4}, {5, 3}, {4, 4}, {6, 4}}));
}

TEST(Compression, ALinkBetweenContainersKeepsTheVerticesThatAreAskedFor) {
  const Setting outside = {"Keep Outside Vertices", true};
  const struct {
    Settings settings;
    Points vertices;
    // As they would lie had the container at that end not moved.
    Points atStart;
    Points atEnd;
  } cases[] = {
      {{}, {{2, 5}, {30, 5}, {70, 5}, {108, 5}}, {{2, 5}}, {{108, 5}}},
      {{{"Keep Inside Vertices", false}}, {{2, 5}, {108, 5}}, {}, {}},
      {{outside}, {{2, 5}, {30, 5}, {50, 9}, {70, 5}, {108, 5}}, {{2, 5}, {11, 5}}, {{99, 5}, {108, 5}}},
      {{outside}, {{2, 5}, {50, 5}, {108, 5}}, {{2, 5}, {11, 5}}, {{99, 5}, {108, 5}}},
      {{outside}, {{2, 5}, {108, 5}}, {{2, 5}}, {{108, 5}}},
  };
  for (const auto& [settings, vertices, atStart, atEnd] : cases) {
    const TestDiagram diagram({{"a", {0, 0}}, {"b", {10, 10}}, {"c", {100, 10}}, {"d", {110, 0}}}, "a>d");
    diagram.Link(0).vertices.assign(vertices.begin(), vertices.end());
    diagram.diagram->AddContainer(u"left", {}, {&diagram["a"], &diagram["b"]}, ElementType::Drawing);
    diagram.diagram->AddContainer(u"right", {}, {&diagram["c"], &diagram["d"]}, ElementType::Drawing);
    Compress(diagram, settings);
    // "a" began at the origin, so subtracting its negated position carries these points along with
    // the left container. Those at the end follow "d" from (110, 0) in the same way.
    Points expected = RelativeTo(-diagram.At("a"), atStart);
    for (const WKSPoint vertex : atEnd) expected.push_back(vertex + diagram.At("d") - WKSPoint{110, 0});
    EXPECT_THAT(diagram.Link(0).vertices, ArePoints(expected));
    // Each container acts as a disc with the diagonal of a 10 by 10 square, so the centres end up
    // sqrt(200) + 1 apart. "b" and "c" lie 5 inward of them, which leaves about 5.14.
    EXPECT_THAT(Span(diagram, "b", "c"), IsAt(std::sqrt(200.0) + 1 - 10, 0));
  }
}

TEST(Compression, ContainersThatHoldEachOtherOrNothingAreStillCarried) {
  const Site site(ElementType::Node, ElementType::Drawing, true);
  // The two containers now hold each other, so a walk through contents that did not remember where
  // it had been would never end.
  site.inner->contents.push_back(site.outer);
  const host::Node& empty = site.diagram->AddContainer(u"empty", {100, 500}, {});
  Compress(site);
  EXPECT_THAT(Span(site, "a", "c"), IsAt(20, 10));
  // The nodes run from x 0 to 200, so the empty container stands right above the centre and is
  // drawn straight down.
  EXPECT_NEAR(empty.position.x, 100, kSlack);
  EXPECT_LT(empty.position.y, 400);
}

// Nor is it grouped with a node close by. A link to it is written back like any other, so that it does not keep a bend
// from before the move.
TEST(Compression, AContainerThatIsNotHeededStaysAndItsLinksAreRedrawn_Mended) {
  for (const double threshold : {0.0, 5.0}) {
    for (const bool hasMoreLinks : {false, true}) {
      TestDiagram diagram({{"a", {0, 0}}, {"b", {3, 0}}, {"c", {50, 50}}}, hasMoreLinks ? "a>b b>c" : "");
      host::Node& box = diagram.diagram->AddContainer(u"box", {-2, 0}, {&diagram["a"]});
      const host::Link& tie = diagram.diagram->AddLink(u"tie", diagram["a"], box, {{-1, 3}});
      Compress(diagram, {{"Heed containers", false}, {"Cluster threshold distance", threshold}});
      EXPECT_THAT(box.position, IsAt(-2, 0));
      // Shows that the run did move things, so the box has not stayed merely because nothing
      // happened.
      EXPECT_GT(diagram.At("a").Norm(), 10);
      EXPECT_THAT(tie.vertices, testing::IsEmpty()) << threshold << hasMoreLinks;
    }
  }
}

TEST(Compression, ACancelAtAnyPollChangesNothing) {
  const auto algorithm =
      MakeAlgorithm("Compression", {{"Cluster threshold distance", 6.0}, {"Absolute parameters", false}});
  // Each round allows one more poll and starts from a fresh site, until a run gets through without
  // being cancelled. This reaches every poll of the run.
  for (int polls = 0;; ++polls) {
    Site site(ElementType::Drawing, ElementType::Node, false);
    // "p", "q" and "r" overlap and "s" is within the threshold of them, so the cancelled runs also
    // have groups to deal with.
    for (const auto& [name, x] : {std::pair{"p", 90.0}, {"q", 90.5}, {"r", 91.0}, {"s", 94.0}})
      site.AddNode(name, {x, 70});
    site.AddLink("r", "s");
    site.AddLink("end", "c", {{19, 9}});
    const Snapshot before = site.State();
    const auto cancel = MakeObject<CancelAfter>(polls);
    ASSERT_EQ(site.Run(algorithm, cancel.Get()), S_OK);
    // Works both ways: a cancelled run must leave everything as it was, and the completed one must
    // change something.
    ASSERT_EQ(site.State() == before, cancel->Fired()) << polls;
    if (!cancel->Fired()) break;
  }
}

}  // namespace
}  // namespace tevrin::test
