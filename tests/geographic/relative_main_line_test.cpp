/*
 * Draws small diagrams whose nodes have one-letter names, runs the RelativeMainLine algorithm on
 * them and compares the resulting places and break points with expected coordinates. The layout
 * tests share one path: Yard or Station builds nodes and lines, SetKind marks links, LayOut
 * changes the diagram in place, and Places reads it back. Other tests call single stages such as
 * MarkCrossingLinks, CompactLevels, AssignLevels and ExchangeOrder and hold them against slow
 * step-by-step models over seeded random input. Links are addressed by the order in which they
 * were added, so the words of a line string fix the numbers used in the checks.
 */
#include "tevrin/algorithms/relative_main_line.h"

#include <map>
#include <numbers>
#include <numeric>
#include <sstream>

#include "geographic/relative_main_line/link_attributes.h"
#include "geographic/relative_main_line/stages.h"
#include "host/geometry/polyline.h"
#include "host/geometry/shapes.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrin/status_codes.h"

namespace tevrin::test {
namespace {

using testing::IsEmpty;

using Nodes = std::initializer_list<std::pair<std::string, WKSPoint>>;

// Lines are written as "abc bd": each word is the way of one line through nodes of one letter, and also its id.
void AddLines(TestDiagram& yard, const std::string& lines) {
  std::istringstream words(lines);
  for (std::string word; words >> word;) {
    // The word "abca" gives the links a-b, b-c and c-a, so a repeated letter closes a ring.
    // Numbers run on from the links already there, which is why the first extra line of a Station
    // starts at link 3.
    for (size_t i = 1; i < word.size(); ++i) {
      yard.AddLink({word[i - 1]}, {word[i]}).SetAttribute(u"line", Variant(Widen(word)));
    }
  }
}

TestDiagram Yard(Nodes nodes, const std::string& lines) {
  TestDiagram yard(nodes);
  AddLines(yard, lines);
  return yard;
}

// The one attribute "kind" serves as type and as priority in TryLayOut, so a link can be excluded,
// typed or given priority, but not two of these at once.
void SetKind(const TestDiagram& yard, std::initializer_list<size_t> links, const char16_t* kind) {
  for (const size_t link : links) yard.Link(link).SetAttribute(u"kind", Variant(kind));
}

// Links of the kinds x and y are excluded, those of the kind m are typed, and those of the kind p have priority.
HRESULT TryLayOut(const TestDiagram& yard, const Settings& more = {}) {
  // The blanks around the values and the empty entry between the semicolons matter: SetKind stores
  // bare letters, so a match depends on trimming. Priority is named here, but the tests that rely
  // on it also have to switch on "Use priority attribute".
  Settings settings = {{"Lines attribute name", u"line"}, {"Use type attribute", true},
                       {"Type attribute name", u"kind"},  {"Excluded type values", u" x ;; y "},
                       {"Main Lines type value", u" m"},  {"Priority attribute name", u"kind"},
                       {"Priority value", u"p "}};
  // Appended last, so that an entry of the same name overrides the default above;
  // ChangesNothingWhenItCannotRun blanks the lines attribute in this way.
  settings.insert(settings.end(), more.begin(), more.end());
  return yard.Run(MakeAlgorithm("RelativeMainLine", settings));
}

// An EXPECT and not an ASSERT, so a test goes on after a failed run and also reports the places it
// finds.
void LayOut(const TestDiagram& yard, const Settings& more = {}) { EXPECT_EQ(TryLayOut(yard, more), S_OK); }

// Gives one point per letter in the order of the letters, so "dcb" reads a line backwards and the
// expected points must be listed the same way.
Points Places(const TestDiagram& yard, const std::string& names) {
  Points places;
  for (const char name : names) places.push_back(yard.At({name}));
  return places;
}

// A main line a-d with its links 0 to 2, and the given lines beside it.
TestDiagram Station(Nodes more, const std::string& lines) {
  // The tests lay the other lines against this one. Its gaps of 20, 60 and 120 all differ, so a
  // line that is turned round or a node put in the wrong gap shows up in the coordinates.
  TestDiagram yard({{"a", {0, 0}}, {"b", {20, 0}}, {"c", {80, 0}}, {"d", {200, 0}}});
  for (const auto& [name, at] : more) yard.AddNode(name, at);
  AddLines(yard, "abcd " + lines);
  return yard;
}

TEST(RelativeMainLine, LaysLinesOnTracksOnTheSideWhereTheyWere) {
  for (const int direction : {2, 1}) {
    // The expected points are written for direction 2. For direction 1 each gets a quarter turn
    // about the origin, where a lies; the diagram itself is built the same both times.
    const auto turned = [&](const Points& points) {
      Points result;
      for (const WKSPoint point : points) result.push_back(direction == 2 ? point : point.Perp(false));
      return ArePoints(result);
    };
    // Above b-c lie e at 7 and f at 25, below it g at -9. They come to tracks 2, 4 and -2: the
    // order of the heights is kept, not the distances. The line cfb runs against the others, so
    // its break near c is on link 5.
    const TestDiagram yard = Station({{"e", {50, 7}}, {"f", {50, 25}}, {"g", {50, -9}}}, "bec cfb bgc");
    yard.Link(1).vertices = {{40, 0}};
    LayOut(yard, {{"Direction", direction}});
    EXPECT_THAT(Places(yard, "abcdefg"), turned({{0, 0}, {20, 0}, {80, 0}, {200, 0}, {50, 2}, {50, 4}, {50, -2}}));
    EXPECT_THAT(yard.Link(1).vertices, IsEmpty());
    // At 45 degrees a link uses as much length along the reference as it climbs. From b at 20 up
    // to track 2 it breaks at 22, from c at 80 to track 4 at 76, and from c to track -2 at 78.
    EXPECT_THAT(yard.Link(3).vertices, turned({{22, 2}}));
    EXPECT_THAT(yard.Link(5).vertices, turned({{76, 4}}));
    EXPECT_THAT(yard.Link(8).vertices, turned({{78, -2}}));
  }
}

TEST(RelativeMainLine, TheReferenceRunsAwayFromTheRoot) {
  // The end nearer to the root becomes the start, by the root's own place and not by the node it
  // hangs from: c at 80 of 200 leaves the reference as it is, while e, joined to c but lying at
  // 120, turns it.
  for (const auto& [root, isTurned] : {std::pair{"a", false}, {"d", true}, {"c", false}, {"e", true}, {"f", false}}) {
    const TestDiagram yard = Station({{"e", {120, 9}}, {"f", {5, -9}}}, "ce bf");
    yard[root].isRoot = true;
    LayOut(yard);
    EXPECT_EQ(yard.At("d").x < yard.At("a").x, isTurned) << root;
  }
}

TEST(RelativeMainLine, ReadsIdsFromCodesRelatedObjectsAndObjectNumbers) {
  // Each entry makes links 0 and 1 one line in a different way. The line then runs on through b,
  // and c, 20 away from it, lands on the reference at 30 + 20 = 50.
  const std::function<void(TestDiagram&)> ways[] = {
      [](TestDiagram& yard) { yard.Link(1).SetAttribute(u"line", Variant(u" ab ")); },
      [](TestDiagram& yard) {
        yard.Link(1).SetAttribute(u"line", Variant(7));
        yard.diagram->linkClass->NameCode(u"line", Variant(7), u"ab");
      },
      [](TestDiagram& yard) {
        // A blank id and a null one count as alike, while b-d keeps an id of its own and stays out
        // of the line.
        yard.Link(0).SetAttribute(u"line", Variant(u" "));
        yard.Link(1).SetAttribute(u"line", Variant::Null());
      },
      [](TestDiagram& yard) {
        // The ids "ab" and "bc" still differ here; what joins the links is that both name the same
        // object through this pair of fields.
        for (const size_t link : {0, 1}) {
          for (const char16_t* field : {u"UCID", u"UOID"}) yard.Link(link).SetAttribute(field, Variant(4));
        }
      },
      [](TestDiagram& yard) {
        // The whole diagram is replaced by one whose links are given no line ids. The ids sit on
        // the related objects instead, and link / 2 makes them 0, 0 and 1, so the first two agree.
        yard = TestDiagram({{"a", {0, 0}}, {"b", {30, 0}}, {"c", {30, 20}}, {"d", {30, -5}}}, "a>b b>c b>d");
        const auto table = MakeObject<host::ElementClass>(ElementType::Link, nullptr);
        for (const int link : {0, 1, 2}) {
          yard.Link(link).relatedObject = MakeObject<host::RelatedObject>(table.Get());
          yard.Link(link).relatedObject->SetAttribute(u"line", Variant(link / 2));
        }
      },
      [](TestDiagram& yard) {
        // Joins the lines ab and bc across b although their ids differ. The other entries set no
        // kind, so the priority setting used below has nothing to act on there.
        SetKind(yard, {0, 1}, u"p");
      },
  };
  for (const auto& joinFirstTwoLinks : ways) {
    TestDiagram yard = Yard({{"a", {0, 0}}, {"b", {30, 0}}, {"c", {30, 20}}, {"d", {30, -5}}}, "ab bc bd");
    joinFirstTwoLinks(yard);
    LayOut(yard, {{"Use priority attribute", true}});
    // The difference of the two addresses is the index of the entry in ways, which tells a failure
    // in one from a failure in another.
    EXPECT_THAT(Places(yard, "abc"), ArePoints({{0, 0}, {30, 0}, {50, 0}})) << &joinFirstTwoLinks - ways;
  }
}

TEST(RelativeMainLine, PriorityJoinsTwoLinesWhicheverWayTheyRunButNotThree) {
  // The three strings give the same four links of length 10 with different directions. At b, c and
  // d exactly two priority lines meet, so all four become one line with nodes at 0, 10, 20, 30 and
  // 40, counted from the root a.
  for (const char* lines : {"ab bc cd de", "ab cb cd ed", "ba bc dc de"}) {
    const TestDiagram yard =
        Yard({{"a", {0, 0}}, {"b", {10, 0}}, {"c", {10, 10}}, {"d", {20, 10}}, {"e", {20, 20}}}, lines);
    SetKind(yard, {0, 1, 2, 3}, u"p");
    yard["a"].isRoot = true;
    LayOut(yard, {{"Use priority attribute", true}});
    EXPECT_THAT(Places(yard, "abcde"), ArePoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}})) << lines;
  }
  // Three priority lines meet at b, so none is joined to another: a-b stays the reference by
  // itself, and c and d go to the tracks on either side of it instead of onto it.
  const TestDiagram yard = Yard({{"a", {0, 0}}, {"b", {30, 0}}, {"c", {20, 9}}, {"d", {20, -5}}}, "ab bc bd");
  SetKind(yard, {0, 1, 2}, u"p");
  LayOut(yard, {{"Use priority attribute", true}});
  EXPECT_THAT(Places(yard, "cd"), ArePoints({{20, 2}, {20, -2}}));
}

TEST(RelativeMainLine, ALineGoesStraightOnPastAScissorsCrossover) {
  // The links b-g and f-c cross between two parallel lines. No link is given a line id, so ids
  // cannot tell whether a-b goes on to c or to g; the crossing has to settle that.
  const TestDiagram yard({{"a", {0, 0}},
                          {"b", {20, 0}},
                          {"c", {40, 0}},
                          {"d", {90, 0}},
                          {"e", {10, 5}},
                          {"f", {20, 5}},
                          {"g", {40, 5}},
                          {"h", {50, 5}}},
                         "a>b b>c c>d e>f f>g g>h b>g f>c");
  LayOut(yard);
  EXPECT_THAT(Places(yard, "abcd"), ArePoints({{0, 0}, {20, 0}, {40, 0}, {90, 0}}));
  // The second line may take whichever track it gets, so its nodes are compared with e and not
  // with a fixed number. One that strayed onto the crossover would leave e's height.
  for (const WKSPoint place : Places(yard, "fgh")) EXPECT_EQ(place.y, yard.At("e").y);
}

TEST(RelativeMainLine, CrossingLinksPairAsWhenEveryLaterLinkIsTried) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    Random random(seed);
    // A grid of half units from 0 to 6 makes shared places, overlaps and touching ends frequent,
    // which free random points would hardly ever give.
    const auto somewhere = [&] { return WKSPoint{0.5 * random.Below(13), 0.5 * random.Below(13)}; };
    LayoutGraph graph;
    std::vector<AlgTevNode*> nodes = {graph.NewNode()};
    nodes[0]->position = {3, 3};
    for (int i = 0; i < 10; ++i) (nodes.emplace_back(graph.NewNode()))->position = somewhere();
    // Some hubs have enough straight spokes for a fan.
    const int linkCount = 5 + random.Below(seed % 4 == 0 ? 120 : 40);
    for (int i = 0; i < linkCount; ++i) {
      AlgTevLink* link = graph.NewLink();
      // Most links leave the hub.
      AlgTevNode* from = nodes[random.Below(3) == 0 ? random.Below(11) : 0];
      link->from = from;
      link->to = nodes[random.Below(11)];
      // The graph is put together by hand, so the degrees are counted here. A link whose two ends
      // are the same node counts twice, and both the model and the stage depend on these numbers.
      ++link->from->degree;
      ++link->to->degree;
      for (int vertex = random.Below(3); vertex > 0; --vertex) link->vertices.push_back(somewhere());
      // MarkCrossingLinks reports through this same field, so it must start as "no line" for the
      // comparison at the end to mean anything.
      link->group = relative_main_line::kNoLine;
      ASSERT_TRUE(graph.links.Add(link));
    }
    const double tolerance = std::array{0.0, 1e-5, 0.4}[random.Below(3)];

    // The plain form of the pairing: each link takes the first later link that it crosses and that
    // is still free, and both are then used up. If three links all cross one another and nothing
    // else, the first two pair and the third keeps kNoLine.
    std::vector<int32_t> expected(linkCount, relative_main_line::kNoLine);
    std::vector<int> tried;
    for (int i = 0; i < linkCount; ++i) {
      const AlgTevLink* link = graph.links[i];
      // A link is tried when at least one of its ends joins more than two links; elsewhere a line
      // has no choice of way that a crossing could spoil.
      if (std::max(link->from->degree, link->to->degree) > 2) tried.push_back(i);
    }
    for (size_t i = 0; i < tried.size(); ++i) {
      // Already taken by an earlier link. Without this skip one link could use up several
      // partners, and the result would no longer be made of pairs.
      if (expected[tried[i]] == relative_main_line::kCrossing) continue;
      for (size_t j = i + 1; j < tried.size(); ++j) {
        if (expected[tried[j]] != relative_main_line::kCrossing &&
            graph.links[tried[i]]->SimplyIntersect(*graph.links[tried[j]], tolerance)) {
          expected[tried[i]] = expected[tried[j]] = relative_main_line::kCrossing;
          break;
        }
      }
    }
    CancelPoller poller;
    relative_main_line::MarkCrossingLinks(poller, graph.links, tolerance);
    for (int i = 0; i < linkCount; ++i) ASSERT_EQ(graph.links[i]->group, expected[i]) << "seed " << seed;
  }
}

TEST(RelativeMainLine, TheLinksAkinToOneAtABusyNodeAreAllFoundInTheirOrder) {
  // Values that are equal across types, or look alike and are not.
  const std::array values = {Variant(),
                             Variant::Null(),
                             Variant(u"7"),
                             Variant(u" 7"),
                             Variant(int32_t{7}),
                             Variant(7.0),
                             Variant(int16_t{7}),
                             Variant(true),
                             Variant(int32_t{-1}),
                             Variant(0.0),
                             Variant(-0.0),
                             Variant(std::nan("")),
                             Variant(VARIANT{.vt = VT_I8, .llVal = 7}),
                             Variant(kAlgTevNullValue)};
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    Random random(seed);
    LayoutGraph graph;
    AlgTevNode* node = graph.NewNode();
    const int linkCount = 1 + random.Below(60);
    for (int i = 0; i < linkCount; ++i) {
      AlgTevLink* link = graph.NewLink();
      for (Variant& value : link->values) value = values[random.Below(values.size())];
      ASSERT_TRUE(node->links.Add(link));
    }
    // One index serves all models at the node, so whatever it keeps from an earlier model must
    // still be right for the next one.
    relative_main_line::KinIndex kin;
    // CompareLinkIds is the measure. The index may offer places that turn out not to be akin,
    // since its callers can still compare them, but it must not leave out one that is.
    for (const AlgTevLink* model : node->links) {
      std::vector<int> akin;
      std::vector<int> sameObject;
      for (int i = 0; i < linkCount; ++i) {
        const relative_main_line::Kinship kinship = relative_main_line::CompareLinkIds(model, node->links[i]);
        if (kinship != relative_main_line::Kinship::None) akin.push_back(i);
        if (kinship == relative_main_line::Kinship::SameObject) sameObject.push_back(i);
      }
      std::vector<int> foundObjects;
      kin.ForEachMaybeSameObject(node, model, [&](int place) {
        foundObjects.push_back(place);
        return false;
      });
      // Order is checked first because std::ranges::includes needs sorted input. This list may
      // name a place twice, whereas the adjacent_find below also rules out repeats for the akin
      // links.
      ASSERT_TRUE(std::ranges::is_sorted(foundObjects)) << "seed " << seed;
      ASSERT_TRUE(std::ranges::includes(foundObjects, sameObject)) << "seed " << seed;
      std::vector<int> found;
      kin.ForEachMaybeAkin(node, model, [&](int place) {
        found.push_back(place);
        return false;
      });
      ASSERT_TRUE(std::ranges::adjacent_find(found, std::greater_equal()) == found.end()) << "seed " << seed;
      ASSERT_TRUE(std::ranges::includes(found, akin)) << "seed " << seed;
      // A visit that answers true is the last.
      int visits = 0;
      // The callback returns true on its second call and so stops the visit there. With fewer than
      // two places found, the visit simply ends after those.
      kin.ForEachMaybeAkin(node, model, [&](int) { return ++visits == 2; });
      ASSERT_EQ(visits, std::min<int>(2, static_cast<int>(found.size()))) << "seed " << seed;
    }
  }
}

TEST(RelativeMainLine, ANodeWhereLinesEndGoesToTheTypedOne) {
  // Both b-e and e-f end at e. Typing link 3 keeps e on the nearer track at 2, and typing link 4
  // takes it out to the track of e-f at 4.
  for (const auto& [typedLink, track] : {std::pair{size_t{3}, 2}, {size_t{4}, 4}}) {
    const TestDiagram yard = Station({{"e", {60, 8}}, {"f", {40, 30}}}, "be ef");
    SetKind(yard, {typedLink}, u"m");
    LayOut(yard);
    EXPECT_EQ(yard.At("e").y, track);
  }
}

TEST(RelativeMainLine, LengthsMayComeFromAnAttribute) {
  const TestDiagram yard = Station({{"e", {30, 9}}, {"f", {36, 17}}}, "ef");
  yard.Link(0).SetAttribute(u"metres", Variant(u" 100.5"));
  yard.Link(1).SetAttribute(u"metres", Variant(179.5));
  yard.Link(2).SetAttribute(u"metres", Variant(u"7 or so"));
  LayOut(yard, {{"Length is computed from the geometry", false}, {"Length attribute name", u"metres"}});
  // Text that is not a number falls back to the drawn length: c-d counts as 120, which puts d at
  // 100.5 + 179.5 + 120 = 400. The node e lay at 30 of 200 and so keeps that share of 400, which
  // is 60; f follows at its drawn distance of 10.
  EXPECT_THAT(Places(yard, "bcdef"), ArePoints({{100.5, 0}, {280, 0}, {400, 0}, {60, 2}, {70, 2}}));
}

TEST(RelativeMainLine, ARingIsCutInTwo) {
  const TestDiagram square = Yard({{"a", {0, 0}}, {"b", {10, 0}}, {"c", {10, 10}}, {"d", {0, 10}}}, "abcda");
  LayOut(square);
  // The ring falls into the halves d-c-b and b-a-d. The first is laid out from d, which keeps its
  // place, so its track is y = 10; a, halfway along the other half, comes to x = 10 one track
  // below.
  EXPECT_THAT(Places(square, "dcb"), ArePoints({{0, 10}, {10, 10}, {20, 10}}));
  EXPECT_THAT(square.At("a"), IsAt(10, 8));

  // Whichever link carries all the weight, both halves keep one.
  for (const size_t heavy : {0, 1, 2}) {
    const TestDiagram ring = Yard({{"a", {0, 0}}, {"b", {10, 0}}, {"c", {5, 10}}}, "abca");
    // With weights of 9, 0 and 0, a cut at half the total length falls inside one link. The check
    // is that LayOut still returns S_OK wherever the heavy link stands.
    for (const size_t link : {0, 1, 2}) ring.Link(link).SetAttribute(u"metres", Variant(link == heavy ? 9 : 0));
    LayOut(ring, {{"Length is computed from the geometry", false}, {"Length attribute name", u"metres"}});
  }
}

TEST(RelativeMainLine, AForkStandsBetweenItsFeetWithItsLeafOutsideHoweverThatIsDrawn) {
  // The leaf link is drawn once away from the fork and once towards it, and the result has to be
  // the same.
  for (const std::string stem : {"ef", "fe"}) {
    const TestDiagram yard =
        Station({{"e", {40, 10}}, {"f", {45, 30}}, {"g", {-10, 0}}, {"h", {210, 0}}}, "be ce ga dh " + stem);
    LayOut(yard, {{"Compress along direction", true}, {"Compression", 0.5}});
    // Compression halves the gaps, counted from g at -10: 10 becomes 5, 20 becomes 10 and 60
    // becomes 30, so b is at 5 and c at 35. The fork e goes to their middle at 20, with f directly
    // outside it.
    EXPECT_THAT(Places(yard, "bcef"), ArePoints({{5, 0}, {35, 0}, {20, 2}, {20, 4}})) << stem;
    EXPECT_THAT(yard.Link(3).vertices, IsEmpty());
  }
}

TEST(RelativeMainLine, AnExcludedChainIsDrawnStraightUnlessItEndsInALeaf) {
  const TestDiagram yard = Station({{"e", {20, 10}}, {"f", {80, 10}}, {"g", {90, -8}}, {"h", {99, -8}}}, "befc cgh");
  SetKind(yard, {3, 4, 5}, u"x");
  SetKind(yard, {6, 7}, u"y");
  yard["g"].isRoot = true;
  LayOut(yard);
  // The chain b-e-f-c has lengths 10, 60 and 10, and is stretched straight over the 60 units from
  // b to c. So e is at 20 + 60 * 10 / 80 = 27.5 and f at 20 + 60 * 70 / 80 = 72.5.
  EXPECT_THAT(Places(yard, "ef"), ArePoints({{27.5, 0}, {72.5, 0}}));
  // The chain c-g-h ends in the leaf h, so there is no second end to draw it straight to; it gets
  // a track below the reference like an ordinary line.
  EXPECT_EQ(yard.At("g").y, -2);
  EXPECT_THAT(yard.At("h"), IsAt(99, -2));
}

TEST(RelativeMainLine, AnExcludedRingIsCutInTwoAsWell) {
  const TestDiagram yard = Station({{"e", {30, 10}}, {"f", {40, 10}}, {"g", {40, 20}}, {"h", {30, 20}}}, "efghe");
  SetKind(yard, {3, 4, 5, 6}, u"x");
  LayOut(yard);
  // Of the two, h is the telling one: it starts at y = 20 and passes only if the ring was really
  // laid out, while e starts at 10 and must merely not be pushed outwards.
  for (const WKSPoint place : Places(yard, "eh")) EXPECT_LT(place.y, 20);
}

TEST(RelativeMainLine, AnExcludedJunctionFollowsItsNeighbours) {
  const TestDiagram yard = Station({{"e", {50, 40}}, {"x", {45, 10}}}, "bec xb xc xe");
  SetKind(yard, {5, 6, 7}, u"x");
  LayOut(yard);
  // While b and c stay where they are, e comes down from 40 to 2. The junction lay at 10, a
  // quarter of e's height, and keeps that quarter: 2 / 4 = 0.5, with its place along the reference
  // unchanged.
  EXPECT_THAT(Places(yard, "ex"), ArePoints({{50, 2}, {45, 0.5}}));
}

TEST(RelativeMainLine, ALineThatEndsAtAnExcludedJunctionHangsFromItsNewPlace) {
  // The excluded chains p-q-x and r-s-x reach leaves, so they are lines, N and O. The excluded junction x goes to O,
  // which lies nearer to the reference but is placed after the longer N.
  const TestDiagram yard = Station({{"p", {0, 60}},
                                    {"q", {110, 60}},
                                    {"x", {150, 20}},
                                    {"s", {100, 20}},
                                    {"r", {60, 20}},
                                    {"y", {120, 10}},
                                    {"z", {180, 10}}},
                                   "pqx xsr byxzc");
  SetKind(yard, {3, 4, 5, 6, 7, 8, 9, 10}, u"x");
  // Sums the stretches between all points of a link, break points included, so a detour counts in
  // full.
  const auto length = [&](size_t link) {
    const Points course = yard.Link(link).Points();
    double sum = 0;
    for (size_t i = 1; i < course.size(); ++i) sum += course[i - 1].Distance(course[i]);
    return sum;
  };
  // Measured before the run, because LayOut changes this same diagram.
  std::vector<double> lengths;
  for (size_t link = 0; link <= 10; ++link) lengths.push_back(length(link));
  LayOut(yard, {{"Spacing perpendicular to direction", 10.0}});
  EXPECT_THAT(Places(yard, "xsr"), ArePoints({{150, 10}, {100, 10}, {60, 10}}));
  // N fills the stretch between its ends.
  const double slant = std::sqrt(40 * 40 + 40 * 40);
  EXPECT_THAT(Places(yard, "pq"), ArePoints({{0, 20}, {150 - 150 * slant / (110 + slant), 20}}));
  // A line still tied to the place the junction has left would show as a much longer link. The
  // allowance of 20 is two spacings, enough for the changes of track.
  for (size_t link = 0; link <= 10; ++link) EXPECT_LT(length(link), lengths[link] + 20) << link;
}

TEST(RelativeMainLine, ALineDrawnOnItsOwnAndPulledLaterTakesItsFarEndAlong_Mended) {
  // The longer pqr is drawn first from where it lay. Its end r goes to the nearer sr, which then pulls pqr along from
  // r: its far end p has to follow q, not stay where the first drawing put it.
  const TestDiagram yard = Station({{"p", {20, 20}}, {"q", {70, 20}}, {"r", {120, 20}}, {"s", {60, 10}}}, "pqr sr");
  // The reference keeps its drawn lengths, but p-q and q-r count as 10 each and s-r as 100. With s
  // at 60 this puts r at 160, and from there q and p step back to 150 and 140.
  const double metres[] = {20, 60, 120, 10, 10, 100};
  for (size_t link = 0; link < std::size(metres); ++link)
    yard.Link(link).SetAttribute(u"metres", Variant(metres[link]));
  LayOut(yard, {{"Length is computed from the geometry", false}, {"Length attribute name", u"metres"}});
  EXPECT_THAT(Places(yard, "pqrs"), ArePoints({{140, 4}, {150, 4}, {160, 2}, {60, 2}}));
}

TEST(RelativeMainLine, CompressionShortensWideGapsAndPassesOverNodesWithoutATrack) {
  // The node e has no links and therefore no track, so it must stay at (7, 7). The large
  // coordinates along the reference would show any place that was counted from zero and not from
  // a.
  const TestDiagram yard =
      Yard({{"a", {500'000, 0}}, {"b", {500'003, 0}}, {"c", {500'023, 0}}, {"d", {500'033, 0}}, {"e", {7, 7}}}, "abcd");
  LayOut(yard, {{"Compress along direction", true}, {"Compression", 0.5}, {"Minimal distance along direction", 4.0}});
  // Of each gap, the part beyond the minimum of 4 is halved. A gap of 3 stays, 20 becomes 4 + 16 /
  // 2 = 12, and 10 becomes 4 + 6 / 2 = 7, which gives 500'015 and 500'022.
  EXPECT_THAT(Places(yard, "abcde"), ArePoints({{500'000, 0}, {500'003, 0}, {500'015, 0}, {500'022, 0}, {7, 7}}));
}

TEST(RelativeMainLine, BreakPointsStayOnTheirTrackWhenTheReferenceLosesItsFirstNode) {
  const TestDiagram yard =
      Yard({{"a", {0, 0}}, {"b", {30, 0}}, {"c", {90, 0}}, {"p", {-9, 5}}, {"q", {15, 5}}}, "abc paqb");
  yard["a"].isRoot = true;
  LayOut(yard);
  // The root a is the first node of abc but also lies inside paqb, and it goes to the track of the
  // latter. The reference then begins without it, and the break towards b must still be measured
  // from the right track.
  ASSERT_EQ(yard.At("a").y, 2);
  ASSERT_EQ(yard.Link(4).vertices.size(), 1);
  EXPECT_EQ(yard.Link(4).vertices[0].y, yard.At("q").y);
}

TEST(RelativeMainLine, ALinkThatStaysOnItsTrackAtOneEndBreaksAtTheOther) {
  TestDiagram yard = Station({{"e", {50, 9}}, {"f", {10, 9}}}, "ec fe");
  LayOut(yard);
  // The link leaves e along track 2 and comes down at c alone: a drop of 2 at 45 degrees starts at
  // 80 - 2 = 78.
  EXPECT_THAT(yard.Link(3).Points(), ArePoints({{50, 2}, {78, 2}, {80, 0}}));
}

// The middle part between the two breaks keeps at least a share of the 60 units from b to c. At 45
// degrees a climb of 25 would leave just 10, so the default share of a third holds the shift at
// 20, and a ratio of 0.5 holds it at 15. Text is read as a number, while 0, 1.5 and "abc" fall
// back to the default. At 60 degrees the shift of about 14.4 fits without being held.
TEST(RelativeMainLine, TwoBreakPointsKeepTheShareThatTheDiagramAsksFor) {
  const struct {
    Variant ratio;
    double angle;
    double shift;
  } cases[] = {{Variant(), 45, 20},       {Variant(0.5), 45, 15},
               {Variant(u"0.5"), 45, 15}, {Variant(u"1.5"), 45, 20},
               {Variant(u"0"), 45, 20},   {Variant(u"abc"), 45, 20},
               {Variant(), 90, 0},        {Variant(), 60, 25 / std::sqrt(3)}};
  for (const auto& [ratio, angle, shift] : cases) {
    const TestDiagram yard = Station({}, "bc");
    // The second line b-c would lie exactly on the reference; this point gives it a side to go to.
    yard.Link(3).vertices = {{50, 9}};
    yard.diagram->properties[u"AlgoRML_MinSegLenRatio"] = ratio;
    LayOut(yard, {{"Spacing perpendicular to direction", 25.0}, {"Break point angle", angle}});
    EXPECT_THAT(yard.Link(3).vertices, ArePoints({{20 + shift, 25}, {80 - shift, 25}}));
  }
}

TEST(RelativeMainLine, ALineThatCrossesItselfIsDrawnWithoutItsLoops) {
  // A kink of a few units in the first link, and a line that crosses itself in the middle.
  const TestDiagram kinked = Station({}, "");
  // The piece from (6, 2) to (6, -1) cuts the one from (5, 0) to (7, 1) at (6, 0.5), so a loop
  // closes within the first link. In the other diagram a-b and c-d cross at (5, 5), in different
  // links of one line.
  kinked.Link(0).vertices = {{5, 0}, {7, 1}, {6, 2}, {6, -1}};
  const TestDiagram crossed = Yard({{"a", {0, 0}}, {"b", {10, 10}}, {"c", {10, 0}}, {"d", {0, 10}}}, "abcd");
  for (const TestDiagram* yard : {&kinked, &crossed}) {
    LayOut(*yard);
    const Points places = Places(*yard, "abcd");
    for (size_t i = 1; i < places.size(); ++i) {
      EXPECT_EQ(places[i].y, 0);
      EXPECT_GT(places[i].x, places[i - 1].x);
    }
  }
  // Only a course of several open parts is refused.
  const Curve parts(
      host::Polyline::Of({{{0, 0}, {5, 0}}, {{9, 0}, {9, 5}}, {{1, 1}, {2, 1}, {1, 2}, {1, 1}}}, nullptr));
  EXPECT_EQ(relative_main_line::OpenParts(parts)->size(), 2);
  EXPECT_EQ(relative_main_line::OpenParts(parts.Simplified())->size(), 2);
}

TEST(RelativeMainLine, ChangesNothingWhenItCannotRun) {
  // The first entry lacks both a lines attribute and a source of lengths, and the lines attribute
  // is what gets reported, so that check comes first. The last entry excludes every link by its
  // own line id: with nothing left to lay out, the run succeeds and still moves nothing.
  const std::pair<Settings, HRESULT> cases[] = {
      {{{"Lines attribute name", u""}, {"Length is computed from the geometry", false}}, kErrorNoLinesAttribute},
      {{{"Length is computed from the geometry", false}}, kErrorNoLengthSource},
      {{{"Spacing perpendicular to direction", 1e-4}}, kWarningSpacingTooSmall},
      {{{"Type attribute name", u"line"}, {"Excluded type values", u"abcd"}}, S_OK},
  };
  for (const auto& [settings, status] : cases) {
    const TestDiagram yard = Yard({{"a", {0, 0}}, {"b", {10, 10}}, {"c", {10, 0}}, {"d", {0, 10}}}, "abcd");
    // Taken before the run; comparing the whole state also catches a run that stops halfway after
    // moving something.
    const Snapshot before = yard.State();
    EXPECT_EQ(TryLayOut(yard, settings), status);
    EXPECT_EQ(yard.State(), before);
  }
}

TEST(RelativeMainLine, AccessorsKeepValuesInRangeAndEnableTheAlgorithm) {
  const auto algorithm = Query<ITevrinAlgoRelativeMainLine>(MakeAlgorithm("RelativeMainLine"));
  const auto stored = [&](const char16_t* name) { return ParametersOf(algorithm).Find(name)->ToNumber(); };
  algorithm->PutBreakPointAngle(20);
  algorithm->PutCompression(1.5);
  algorithm->PutMinimalDistanceAlongDirection(-1);
  algorithm->PutSpacingPerpendicularToDirection(0);
  algorithm->PutDirection(vexoTevrinAlgoDirection::TowardPositiveY);
  EXPECT_EQ(stored(u"Break point angle"), 45);
  // A compression of 1.5 ends up as 0, so a value that is too high is not cut to the upper limit.
  // A spacing of 0, in contrast, is raised to the least that is kept, 0.1.
  EXPECT_EQ(stored(u"Compression"), 0);
  EXPECT_EQ(stored(u"Minimal distance along direction"), 0);
  EXPECT_EQ(stored(u"Spacing perpendicular to direction"), 0.1);
  EXPECT_EQ(stored(u"Direction"), 2);

  const TestDiagram chain = Chain(2);
  const auto expectEnabled = [&](bool expected) {
    // The value 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, so a call that leaves
    // the flag untouched fails whichever answer is expected.
    VARIANT_BOOL enabled = 1;
    algorithm->IsEnabledFor(chain.layer.Get(), &enabled);
    EXPECT_EQ(enabled, ToVariantBool(expected));
    EXPECT_EQ(Affirms(algorithm, &ITevrinAlgorithm::GetClassFlag1), expected);
  };
  expectEnabled(false);
  algorithm->PutLinesAttributeName(BString(u"line").Get());
  expectEnabled(true);
  // With geometry switched off and no length attribute named there is no source of lengths, and a
  // lines attribute alone no longer enables the algorithm.
  algorithm->PutLengthFromGeometry(VARIANT_FALSE);
  expectEnabled(false);
}

TEST(RelativeMainLine, OnlyNodesWhereLinesEndAreEditable) {
  const TestDiagram yard = Station({{"e", {50, 9}}, {"f", {0, 9}}}, "be de");
  const auto flags =
      Query<ITevrinAlgorithmEditFlagsImpl>(MakeAlgorithm("RelativeMainLine", {{"Lines attribute name", u"line"}}));
  // That b-e ends at b does not make b editable, since abcd runs on through it. The node f touches
  // no line, and a link and a cross mark are no nodes; for all of these the call still returns
  // S_OK and answers through the flag.
  const std::pair<host::Feature*, bool> cases[] = {
      {&yard["a"], true},  {&yard["b"], false},    {&yard["d"], true},
      {&yard["f"], false}, {&yard.Link(0), false}, {&yard.diagram->AddCrossMark(u"", yard.Link(0), 0.5), false}};
  for (const auto& [feature, isEditable] : cases) {
    VARIANT_BOOL flag = 1;
    EXPECT_EQ(flags->CheckElementsEditable(feature->AsInterface(), &flag), S_OK);
    EXPECT_EQ(flag, ToVariantBool(isEditable)) << Narrow(feature->name);
  }
}

// What CompactLevels must come to: lines move one track at a time, the outermost first, until none can.
// Two lines block each other where they overlap, or touch where one of them bulges beyond its end node. A line that has
// no length along the reference blocks, and is blocked by, every line that reaches its place, ends included.
void CompactStepByStep(std::vector<relative_main_line::MainLineRecord>& lines, double tolerance) {
  using Line = relative_main_line::MainLineRecord;
  // Where a line stands against the reference in the order of the sweep. On the reference's track a line comes after
  // it when it starts at or beyond the reference's end, and before it when it ends at or before the reference's start,
  // as does a line that reaches nowhere at the reference's start.
  const Line& reference = lines[0];
  const auto isAfterReference = [&](const Line& line) {
    return line.level > reference.level || (line.level == reference.level && line.startAlong >= reference.endAlong);
  };
  const auto isBeforeReference = [&](const Line& line) {
    return line.level < reference.level || (line.level == reference.level && reference.startAlong >= line.endAlong);
  };
  const auto bumps = [&](const Line& before, const Line& after) {
    return std::abs(after.minAlong - before.maxAlong) <= tolerance &&
           (before.extendsBeyondEnd || after.extendsBeforeStart);
  };
  // Lines after the reference come down first, then those before it come up, so the second round
  // meets the levels that the first has left.
  for (const int step : {-1, +1}) {
    const auto canMove = [&](const Line& line) {
      const auto blocks = [&](const Line& other) {
        const bool isPoint = line.minAlong == line.maxAlong || other.minAlong == other.maxAlong;
        // Take a line from 0 to 5. One from 5 to 9 may pass it, unless one of the two bulges at 5,
        // but a line that is just the place 5 may not, since for it touching is enough.
        return other.level == line.level + step &&
               ((other.maxAlong > line.minAlong && line.maxAlong > other.minAlong) ||
                (isPoint && other.maxAlong >= line.minAlong && line.maxAlong >= other.minAlong) || bumps(line, other) ||
                bumps(other, line));
      };
      return (step < 0 ? isAfterReference(line) && line.level > 1 : isBeforeReference(line)) &&
             std::ranges::none_of(lines, blocks);
    };
    // The search starts again from the first line after each single step, because a line that
    // moves away may free others that were blocked before.
    for (auto line = lines.end(); (line = std::ranges::find_if(lines, canMove)) != lines.end();) line->level += step;
  }
}

TEST(RelativeMainLine, LinesCloseUpOnTheReferenceAsIfTrackByTrack) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    Random random(seed);
    // Few lines that mostly meet, or many that mostly pass each other; last, many that all leave one place, as at a
    // hub, or that end or start there. Some lines reach nowhere along the reference, as where both their ends lie
    // square to one place on it; the reference itself always has a length.
    const bool isHub = seed > 300;
    const bool isCrowded = !isHub && seed % 3 != 0;
    const double tolerance = std::array{0.0, 0.0, 0.5, 1.0}[seed % 4];
    std::vector<relative_main_line::MainLineRecord> expected(isCrowded ? 12 : 40);
    relative_main_line::MainLines lines;
    for (size_t i = 0; i < expected.size(); ++i) {
      auto& line = expected[i];
      // Since 7 has no common factor with 12 or with 40, these levels are a permutation: each line
      // starts on a track of its own, in an order that has nothing to do with its place.
      line.level = static_cast<double>((i * 7 + seed) % expected.size());
      line.startAlong = line.minAlong = isHub ? random.Below(2) : random.Below(isCrowded ? 20 : 200);
      line.endAlong = line.maxAlong = line.startAlong + (i == 0 ? 1 : 0) + random.Below(6);
      if (isHub && seed % 2 == 0 && random.Below(2) == 0) {
        // Moves the line so that it ends at 0 with its length kept: from 1 to 4 becomes from -3 to
        // 0. Lines then lie on both sides of the hub.
        line.startAlong = line.minAlong -= line.maxAlong;
        line.endAlong = line.maxAlong = 0;
      }
      line.extendsBeforeStart = random.Below(4) == 0;
      line.extendsBeyondEnd = random.Below(4) == 0;
      lines.NewLine() = line;
    }
    CancelPoller poller;
    CompactLevels(poller, lines, tolerance);
    CompactStepByStep(expected, tolerance);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(lines[i]->level, expected[i].level) << "seed " << seed;
  }
}

TEST(RelativeMainLine, LinesWithNoLengthAlongTheReferenceKeepOffEachOthersTracks_Mended) {
  // The reference turns at b; the three short lines beyond the corner all lie square to it there, so each reaches only
  // that one place along it, yet each is drawn at its full length from there.
  const TestDiagram yard =
      Yard({{"a", {0, 0}}, {"b", {100, 0}}, {"c", {100, -100}}, {"d", {130, 30}}, {"e", {160, 40}}, {"f", {140, 60}}},
           "abc bd de df");
  LayOut(yard, {{"Spacing perpendicular to direction", 10}});
  const std::string names = "bdef";
  const Points places = Places(yard, names);
  for (size_t i = 0; i < places.size(); ++i) {
    for (size_t j = i + 1; j < places.size(); ++j) {
      // Nodes on different tracks are at least a spacing of 10 apart, so a bound of 1 catches
      // nodes drawn on top of each other without fixing which line gets which track.
      EXPECT_GT(places[i].Distance(places[j]), 1) << names[i] << " and " << names[j];
    }
  }
}

TEST(RelativeMainLine, NestedLinesKeepTheirOrderHoweverDeep_Mended) {
  // Each line is shorter than the one below it, so that each is the base of the group above the one below.
  TestDiagram yard = Yard({{"a", {0, 0}}, {"b", {1'000, 0}}}, "ab");
  // More than the 53 significant bits of a double. Levels found by halving the distance to a
  // bound, as LevelModel does below, run together after about that many nested lines.
  constexpr int kLines = 60;
  for (int i = 1; i <= kLines; ++i) {
    yard.AddNode(NodeName(2 * i), {5.0 * i, 10.0 * i});
    yard.AddNode(NodeName(2 * i + 1), {1'000 - 5.0 * i, 10.0 * i});
    yard.AddLink(NodeName(2 * i), NodeName(2 * i + 1)).SetAttribute(u"line", Variant(i));
  }
  LayOut(yard);
  // With tracks 2 apart, line i must stand on the i-th track; two lines sharing a level would
  // shift all those above them.
  for (int i = 1; i <= kLines; ++i) ASSERT_EQ(yard.At(NodeName(2 * i)).y, 2 * i) << i;
}

// The levels as the grouping and the passes over the pending lines give them, step by step and in doubles, with a
// given rule for the sides.
struct LevelModel {
  using Line = relative_main_line::MainLineRecord;
  struct Bounds {
    double upper = std::numeric_limits<double>::max();
    double lower = -std::numeric_limits<double>::max();
  };

  // The first line is the base and takes the level. Those with a clear side are placed halfway
  // towards the upper or lower limit by recursion, and the rest wait. The groups are passed as
  // copies of pointers, so the levels set deeper down are visible here when the waiting lines are
  // fitted in.
  void Assign(std::vector<Line*> lines, double level, double upper, double lower, int side) {
    if (lines.empty()) return;
    Line& base = *lines.front();
    base.level = level;
    const double margin = (base.endAlong - base.startAlong) * 0.1;
    std::vector<Line*> above;
    std::vector<Line*> below;
    std::vector<Line*> pending;
    for (size_t i = 1; i < lines.size(); ++i) {
      Line* line = lines[i];
      // Lines that overlap the base by less than a tenth of its length, or stop short of it by no
      // more than that, are treated as follows: a gap within the tenth still lets the base decide
      // their side, and a wider gap leaves them pending.
      const bool isApart = line->endAlong <= base.startAlong - margin || line->startAlong >= base.endAlong + margin;
      const int sideOfLine = isApart ? 0 : sideOf(*line, base);
      (sideOfLine > 0 ? above : sideOfLine < 0 ? below : pending).push_back(line);
    }
    Assign(above, (level + upper) / 2, upper, level, +1);
    Assign(below, (level + lower) / 2, level, lower, -1);

    // Kept across the passes, so a bound found in one pass can be narrowed in a later one, once
    // more lines have joined the groups.
    std::map<const Line*, Bounds> bounds;
    while (!pending.empty()) {
      bool isAnyLevelled = false;
      for (auto waiting = pending.begin(); waiting != pending.end();) {
        Line& line = **waiting;
        Bounds& bound = bounds[&line];
        const double lineMargin = (line.endAlong - line.startAlong) * 0.1;
        for (const std::vector<Line*>* group : {&above, &below}) {
          for (size_t i = 0; i < group->size(); ++i) {
            const Line& other = *(*group)[i];
            if (other.endAlong <= line.startAlong - lineMargin || other.startAlong >= line.endAlong + lineMargin)
              continue;
            // Asked from the other line and then negated, which is not the same as asking the line
            // itself: the test fills its table at random, so the two directions may disagree.
            // Positive means that the line belongs above the other.
            const int c = -sideOf(other, line);
            const bool isWithin = bound.lower < other.level && other.level < bound.upper;
            if (c > 0 && isWithin) bound.lower = other.level + 1.0;
            if (c < 0 && isWithin) bound.upper = other.level;
          }
        }
        const bool isUpperOpen = bound.upper == std::numeric_limits<double>::max();
        const bool isLowerOpen = bound.lower == -std::numeric_limits<double>::max();
        if (isUpperOpen && isLowerOpen) {
          ++waiting;
          continue;
        }
        // An open side is replaced by the limit of this group. With an upper limit of 200 and a
        // lower bound of 51, from a neighbour at 50, the level is 125.5.
        line.level = ((isUpperOpen ? upper : bound.upper) + (isLowerOpen ? lower : bound.lower)) / 2;
        // A line that lands exactly on the base's level joins the group on the side this call is
        // for. In the outermost call the side is 0, so such a line joins neither group and bounds
        // no one.
        if (line.level > level || (line.level == level && side > 0)) above.push_back(&line);
        if (line.level < level || (line.level == level && side < 0)) below.push_back(&line);
        // The line joined its group before it is taken out here, so the lines still to come in
        // this same pass already see it.
        waiting = pending.erase(waiting);
        isAnyLevelled = true;
      }
      if (!isAnyLevelled) {
        // No waiting line has a neighbour to go by. Putting the first on the base's level gives
        // the others one, and it also shortens the list, so the loop ends.
        pending.front()->level = level;
        above.push_back(pending.front());
        pending.erase(pending.begin());
      }
    }
  }

  std::function<int(const Line&, const Line&)> sideOf;
};

// Levels as ranks, ties kept.
std::vector<int> Ranks(const std::vector<double>& levels) {
  std::vector<double> distinct = levels;
  std::ranges::sort(distinct);
  distinct.erase(std::ranges::unique(distinct).begin(), distinct.end());
  std::vector<int> ranks;
  for (const double level : levels)
    ranks.push_back(static_cast<int>(std::ranges::lower_bound(distinct, level) - distinct.begin()));
  return ranks;
}

TEST(RelativeMainLine, LinesGetTheLevelsOfTheGroupsAndPassesStepByStep) {
  for (uint32_t seed = 1; seed <= 500; ++seed) {
    Random random(seed);
    const size_t count = 1 + random.Below(seed % 5 == 0 ? 48 : 16);
    std::vector<std::vector<int>> sides(count, std::vector<int>(count));
    for (auto& row : sides) {
      for (int& side : row) side = random.Below(3) == 0 ? 0 : random.Below(2) == 0 ? -1 : 1;
    }
    // Half the time most lines leave a hub, in steps of a twelfth of a turn; those that leave it apart have no side.
    std::vector<std::optional<WKSPoint>> headings(count);
    for (auto& heading : headings) {
      const double angle = std::numbers::pi / 6 * random.Below(12);
      if (seed % 2 == 0 && random.Below(5) != 0) heading = WKSPoint{std::cos(angle), std::sin(angle)};
    }
    for (size_t i = 0; i < count; ++i) {
      for (size_t j = 0; j < count; ++j) {
        // AssignLevels is also given the headings, so the table must agree with them: a side
        // between lines that leave the hub apart would contradict what the headings say.
        if (headings[i] && headings[j] && relative_main_line::AreApart(*headings[i], *headings[j])) sides[i][j] = 0;
      }
    }
    const auto headingOf = [&](const auto& line) { return headings[line.index]; };
    relative_main_line::MainLines lines;
    std::vector<relative_main_line::MainLineRecord> copies(count);
    for (size_t i = 0; i < count; ++i) {
      auto& line = lines.NewLine();
      line.startAlong = random.Below(100);
      // One line in eight ends before it starts, by 6 to 45 units. Its margin is then negative,
      // and model and stage must agree on that as well.
      line.endAlong = line.startAlong + random.Below(40) - (random.Below(8) == 0 ? 45 : 0);
      // Copied after NewLine, so that each copy carries the index by which sideOf looks up its
      // row.
      copies[i] = line;
    }
    const auto sideOf = [&](const auto& line, const auto& other) { return sides[line.index][other.index]; };
    CancelPoller poller;
    relative_main_line::AssignLevels(poller, lines, sideOf, headingOf);
    LevelModel model{sideOf};
    std::vector<relative_main_line::MainLineRecord*> inOrder;
    for (auto& copy : copies) inOrder.push_back(&copy);
    const double reach = 100.0 * static_cast<double>(count);
    model.Assign(inOrder, 0, reach, -reach, 0);

    std::vector<double> levels;
    std::vector<double> expected;
    for (size_t i = 0; i < count; ++i) {
      levels.push_back(lines[i]->level);
      expected.push_back(copies[i].level);
    }
    const std::vector<int> ranks = Ranks(expected);
    // AssignLevels is expected to return the ranks themselves, counted from 0, so its levels are
    // compared directly and not ranked first.
    ASSERT_EQ(levels, std::vector<double>(ranks.begin(), ranks.end())) << "seed " << seed;
  }
}

TEST(RelativeMainLine, LinesAreOrderedAsByTheExchangesOfTheSort) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    Random random(seed);
    // Few distinct lengths, so that many tie; now and then one that is no number. Many lines are searched for the
    // exchanges, few are walked.
    std::vector<double> keys(random.Below(seed % 10 == 0 ? 3'000 : 60));
    for (double& key : keys) {
      key = random.Below(4) == 0 ? -1.0 : random.Below(seed % 2 == 0 ? 5 : 1'000);
      if (seed % 50 == 0 && random.Below(20) == 0) key = std::nan("");
    }
    std::vector<size_t> expected(keys.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::vector<double> sorted = keys;
    // The first key never moves. The bound is written as place + 1 so that an empty list, whose
    // size is unsigned, does not wrap round.
    for (size_t place = 1; place + 1 < sorted.size(); ++place) {
      for (size_t later = sorted.size() - 1; later > place; --later) {
        // Equal keys are not exchanged, yet the result is not that of a stable sort: 9, 1, 1, 2
        // gives the order 0, 3, 2, 1, because moving the 2 forward throws the first 1 behind the
        // second. For NaN the comparison is false, so it is exchanged.
        if (sorted[later] <= sorted[place]) continue;
        std::swap(sorted[later], sorted[place]);
        std::swap(expected[later], expected[place]);
      }
    }
    CancelPoller poller;
    ASSERT_EQ(relative_main_line::ExchangeOrder(poller, keys), expected) << "seed " << seed;
  }
}

TEST(RelativeMainLine, SidesToldWithoutTheHostAreTheHostsOwn) {
  host::RegisterGeometryClasses();
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Random random(seed);
    // On a coarse grid, so that lines share ends, run along each other and lie exactly a tolerance apart.
    const auto somewhere = [&] { return WKSPoint{0.5 * random.Below(21), 0.5 * random.Below(21)}; };
    const WKSPoint hub = somewhere();
    LayoutGraph graph;
    relative_main_line::MainLines lines;
    for (int i = 0; i < 14; ++i) {
      auto& line = lines.NewLine();
      Points course;
      for (int n = 2 + (random.Below(3) == 0 ? random.Below(3) : 0); n > 0; --n) {
        AlgTevNode* node = graph.NewNode();
        // Half the lines start at the common hub, where telling sides is hardest; the check for
        // empty nodes limits this to the first node.
        node->position = line.nodes.empty() && random.Below(2) == 0 ? hub : somewhere();
        if (!course.empty() && random.Below(4) == 0) course.push_back(somewhere());
        course.push_back(node->position);
        line.nodes.push_back(node);
      }
      // The course may run against the order of the nodes, so a side must not be taken from the
      // drawn direction alone.
      if (random.Below(3) == 0) std::ranges::reverse(course);
      line.geometry = Curve(course, nullptr);
      line.length = line.geometry.Length();
    }
    const double tolerance = std::array{0.0, 1e-5, 0.5, 1.0}[random.Below(4)];
    // Built after all the lines are complete, since it is given them as a whole. The other teller
    // gets just the tolerance and serves as the measure.
    const relative_main_line::SideTeller quick(lines, tolerance);
    const relative_main_line::SideTeller host(tolerance);
    // Goes over ordered pairs, each line with itself included, so both directions of every
    // question are compared.
    for (const auto& line : lines) {
      for (const auto& other : lines) {
        ASSERT_EQ(quick.SideOf(*line, *other), host.SideOf(*line, *other)) << "seed " << seed;
        ASSERT_EQ(quick.RelativeSide(*line, *other), host.RelativeSide(*line, *other)) << "seed " << seed;
      }
    }
  }
}

TEST(RelativeMainLine, LongRunsOfAttachedLinesAndOfExcludedJunctionsFitASmallStack) {
  const TestDiagram chain = Chain(20'000);
  // Four links share each id, which makes 5'000 lines in a row, each hanging from the next at a
  // shared node.
  for (int i = 0; i < 19'999; ++i) chain.Link(i).SetAttribute(u"line", Variant(i / 4));

  TestDiagram braid = Yard({{"a", {0, 0}}, {"b", {1e6, 0}}}, "ab");
  for (int i = 0; i < 20'000; ++i) {
    braid.AddNode(NodeName(i), {10.0 * i, 5.0 + i % 2});
    for (const int back : {1, 2}) {
      // Each node is tied to the two before it, or to a where there are none, so the inner nodes
      // have four excluded links. That makes them a long run of junctions, each placed by
      // neighbours that are themselves junctions.
      braid.AddLink(i < back ? "a" : NodeName(i - back), NodeName(i)).SetAttribute(u"kind", Variant(u"x"));
    }
  }
  // Just the layouts run on the small stack. A stage that called itself once per line or per
  // junction would go thousands of calls deep here.
  OnSmallStack([&] {
    LayOut(chain);
    LayOut(braid);
  });
}

}  // namespace
}  // namespace tevrin::test
