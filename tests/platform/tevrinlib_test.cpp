#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "support/matchers.h"
#include "support/probe.h"
#include "tevrinlib/feature_queries.h"
#include "tevrinlib/rings.h"
#include "tevrinlib/shapes.h"

namespace tevrin::test {
namespace {

template <class List>
std::string FeatureNames(const List& features) {
  std::string names;
  for (auto* feature : features) names += Narrow(NameOf(feature).View()).back();
  return names;
}

TEST(Gathering, FollowsTheSelection) {
  const struct {
    std::string selected;
    GatherOptions options;
    std::string gathered;
    Selection selection;
  } cases[] = {
      {"", {}, "abcdk 012 ", Selection::None},
      {"", {.heedContainers = true}, "abcdk 012 k", Selection::None},
      {"abd", {}, "abd 0 ", Selection::NodesOnly},
      {"a1", {}, "abc 1 ", Selection::Mixed},
      {"1", {.addEndNodes = false}, " 1 ", Selection::Mixed},
      {"1", {.linksNarrow = false}, "abcdk 012 ", Selection::Mixed},
      {"k", {}, "k  ", Selection::NodesOnly},
      {"k", {.heedContainers = true}, "kcd 2 k", Selection::NodesOnly},
  };
  for (const auto& [selected, options, gathered, expectedSelection] : cases) {
    const TestDiagram diagram({{"a", {0, 0}}, {"b", {1, 0}}, {"c", {2, 0}}, {"d", {3, 0}}}, "a>b b>c c>d d>a");
    diagram.Link(3).displayed = false;
    diagram.diagram->AddContainer(u"k", {}, {&diagram["c"], &diagram["d"]});
    for (host::Feature* feature : diagram.diagram->Features()) {
      feature->selected = selected.find(static_cast<char>(feature->name.back())) != std::string::npos;
    }
    GatheredFeatures found;
    Selection selection{};
    EXPECT_EQ(GetSelectedElements(diagram.layer.Get(), found.nodes, found.links, found.others, options, selection),
              S_OK);
    EXPECT_EQ(FeatureNames(found.nodes) + ' ' + FeatureNames(found.links) + ' ' + FeatureNames(found.others), gathered);
    EXPECT_EQ(selection, expectedSelection) << selected;
  }
}

// Taking over a list leaves the features, their order and the references held on each as adding them one by one and
// then dropping that list would.
TEST(FeatureList, TakingOverIsAddingEachFeatureAndDroppingTheOther) {
  TestDiagram diagram;
  for (int i = 0; i < 30; ++i) diagram.AddNode(std::to_string(i), {double(i), 0});
  for (int i = 1; i < 30; ++i) diagram.AddLink(std::to_string(i - 1), std::to_string(i));
  NodeFeatures nodes;
  LinkFeatures links;
  ASSERT_EQ(GetAllNodes(diagram.layer.Get(), nodes), S_OK);
  ASSERT_EQ(GetAllLinks(diagram.layer.Get(), links), S_OK);
  // The features in order, each with the references then held on it.
  using Held = std::vector<std::pair<ITevrinInMemoryFeature*, uint32_t>>;
  const auto held = [](const OtherFeatures& list) {
    Held found;
    for (ITevrinInMemoryFeature* feature : list) {
      feature->AddRef();
      found.emplace_back(feature, feature->Release());
    }
    return found;
  };
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    const uint32_t seed = random();
    const auto fill = [&](OtherFeatures& others, NodeFeatures& someNodes, LinkFeatures& someLinks) {
      std::mt19937 pick(seed);
      for (ITevrinInMemoryFeatureNode* node : nodes) {
        if (pick() % 4 == 0) others.Add(node);
      }
      for (ITevrinInMemoryFeatureNode* node : nodes) {
        if (pick() % 2 == 0) someNodes.Add(node);
      }
      for (ITevrinInMemoryFeatureLink* link : links) {
        if (pick() % 3 != 0) someLinks.Add(link);
      }
    };
    Held byAdding;
    {
      OtherFeatures others;
      NodeFeatures someNodes;
      LinkFeatures someLinks;
      fill(others, someNodes, someLinks);
      for (ITevrinInMemoryFeature* feature : someNodes) others.Add(feature);
      for (ITevrinInMemoryFeature* feature : someLinks) others.Add(feature);
      someNodes.Clear();
      someLinks.Clear();
      byAdding = held(others);
    }
    OtherFeatures others;
    NodeFeatures someNodes;
    LinkFeatures someLinks;
    fill(others, someNodes, someLinks);
    others.TakeOver(someNodes);
    others.TakeOver(someLinks);
    EXPECT_TRUE(someNodes.empty() && someLinks.empty());
    ASSERT_EQ(held(others), byAdding) << "round " << round;
  }
}

TEST(AverageLength, IsAlwaysPositive) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {2, 0}}, {"c", {2, 6}}}, "a>b b>c");
  NodeFeatures nodes;
  EXPECT_EQ(AverageLength(diagram.layer.Get(), nullptr, nodes), 4);
  EXPECT_EQ(AverageLength(TestDiagram().layer.Get(), nullptr, nodes), 1);
  nodes.Add(&diagram["a"]);
  EXPECT_EQ(AverageLength(diagram.layer.Get(), nullptr, nodes), 2);
}

TEST(LayoutGraph, FindsTheLatestNodeEnteredForEachFeatureAmongMany) {
  TestDiagram diagram;
  std::vector<ITevrinInMemoryFeature*> features;
  for (int i = 0; i < 300; ++i) features.push_back(diagram.AddNode("n" + std::to_string(i), {0, 0}).AsInterface());
  LayoutGraph graph;
  std::vector<AlgTevNode*> expected;
  for (ITevrinInMemoryFeature* feature : features) {
    AlgTevNode* node = graph.NewNode();
    node->feature = feature;
    graph.EnterNode(node);
    expected.push_back(node);
  }
  for (size_t i = 0; i < features.size(); i += 7) {
    AlgTevNode* later = graph.NewNode();
    later->feature = features[i];
    graph.EnterNode(later);
    expected[i] = later;
  }
  for (size_t i = 0; i < features.size(); ++i) EXPECT_EQ(graph.NodeOf(features[i]), expected[i]) << i;
  EXPECT_EQ(graph.NodeOf(diagram.AddNode("outside", {0, 0}).AsInterface()), nullptr);
  EXPECT_EQ(graph.NodeOf(nullptr), nullptr);
  AlgTevNode* bare = graph.NewNode();
  graph.EnterNode(bare);
  EXPECT_EQ(graph.NodeOf(nullptr), bare);
  EXPECT_EQ(LayoutGraph().NodeOf(features[0]), nullptr);
}

// The box of a node is read from its point; asking the host for the envelope of that point gives the same box, also
// across references that differ by a scale and a shift, for a place beyond the reach of the target, and for no place.
TEST(EnvelopeOf, TakesANodesBoxFromItsPoint_DepartsFromAskingItsEnvelope) {
  const auto asked = [](ITevrinInMemoryFeature* feature, ISpatialReference* reference) {
    return BoxIn(Fetch(Fetch(feature, &ITevrinInMemoryFeature::GetShape), &IGeometry::GetEnvelope).Get(), reference);
  };
  const host::ReferenceSettings tables[] = {{}, {.scale = 3, .shift = {-7.5, 2}}, {.scale = 0.25, .reach = 40}};
  const WKSPoint places[] = {{1.5, -2}, {-0.0, 0.0}, {100, 3}, WKSPoint::Empty()};
  for (const host::ReferenceSettings& table : tables) {
    TestDiagram diagram({{"a", {0, 0}}, {"b", {4, 1}}}, "a>b");
    diagram.diagram->nodeClass->reference = host::MakeSpatialReference(table);
    const auto target = host::MakeSpatialReference({.scale = 2, .shift = {1, 1}, .reach = 60});
    for (const WKSPoint place : places) {
      diagram["a"].position = place;
      for (ISpatialReference* reference :
           {target.Get(), diagram.diagram->reference.Get(), static_cast<ISpatialReference*>(nullptr)}) {
        for (ITevrinInMemoryFeature* feature : {diagram["a"].AsInterface(), diagram.Link(0).AsInterface()}) {
          const WKSEnvelope found = EnvelopeOf(feature, reference);
          const WKSEnvelope expected = asked(feature, reference);
          EXPECT_EQ(found.IsEmpty(), expected.IsEmpty()) << place;
          if (!expected.IsEmpty()) {
            EXPECT_EQ(found, expected) << place;
          }
          EXPECT_EQ(std::signbit(found.xMin), std::signbit(expected.xMin)) << place;
        }
      }
    }
  }
}

// The box of a whole list is one box widened by every corner in turn. It has the same bounds, to the sign of a zero, as
// the boxes of the features one by one, united in list order, on places drawn from few values with both zeros and no
// place among them, in the diagram's reference, in one that differs by a scale and a shift, and in none.
TEST(EnvelopeOf, OfAListIsTheUnionOfTheBoxesOfItsFeatures) {
  const auto same = [](const WKSEnvelope& a, const WKSEnvelope& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const double values[] = {-0.0, 0.0, 1.5, -2, 3};
  std::mt19937 random(29);
  const auto draw = [&] {
    if (random() % 9 == 0) return WKSPoint::Empty();
    return WKSPoint{values[random() % std::size(values)], values[random() % std::size(values)]};
  };
  for (int round = 0; round < 300; ++round) {
    TestDiagram diagram;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) diagram.AddNode("n" + std::to_string(i), draw());
    for (int i = 0; i + 1 < count; ++i) {
      Points inner;
      for (int k = static_cast<int>(random() % 3); k > 0; --k) inner.push_back(draw());
      diagram.AddLink("n" + std::to_string(i), "n" + std::to_string(random() % count), inner);
    }
    NodeFeatures nodes;
    LinkFeatures links;
    OtherFeatures others;
    for (const auto& node : diagram.diagram->Nodes()) {
      nodes.Add(node.Get());
      others.Add(node->AsInterface());
    }
    for (const auto& link : diagram.diagram->Links()) {
      links.Add(link.Get());
      others.Add(link->AsInterface());
    }
    const auto target = host::MakeSpatialReference({.scale = 2, .shift = {1, -1}});
    // Without a reference the places are read as they are, with the sign of each zero.
    for (ISpatialReference* reference :
         {diagram.diagram->reference.Get(), target.Get(), static_cast<ISpatialReference*>(nullptr)}) {
      const auto united = [&](const auto& features) {
        WKSEnvelope box;
        for (auto* feature : features) box.Unite(EnvelopeOf(feature, reference));
        return box;
      };
      EXPECT_TRUE(same(EnvelopeOfAll(nodes, reference), united(nodes))) << round;
      EXPECT_TRUE(same(EnvelopeOfAll(links, reference), united(links))) << round;
      EXPECT_TRUE(same(EnvelopeOfAll(others, reference), united(others))) << round;
    }
  }
}

// Texts drawn from few units, so that most pairs agree on a long beginning, on either side of every four-unit step,
// with units whose high and low bytes differ apart; and every order is that of comparing unit by unit.
TEST(NodeOrder, ComparesNamesAsUnitByUnitComparisonWould) {
  std::mt19937 random(11);
  constexpr std::array<char16_t, 6> kUnits = {u'\0', u'a', u'b', u'\u0161', u'\u6100', u'\uffff'};
  const auto text = [&](size_t longest, size_t kinds) {
    std::u16string drawn(random() % longest, u'a');
    for (char16_t& unit : drawn) unit = kUnits[random() % kinds];
    return drawn;
  };
  for (int round = 0; round < 200'000; ++round) {
    const size_t longest = round % 3 == 0 ? 6 : 14;
    const size_t kinds = round % 2 == 0 ? 2 : kUnits.size();
    const std::u16string a = text(longest, kinds);
    std::u16string b = round % 4 == 0 ? a.substr(0, random() % (a.size() + 1)) : text(longest, kinds);
    if (round % 4 == 1 && !a.empty()) (b = a)[random() % a.size()] = kUnits[random() % kinds];
    ASSERT_EQ(UnitsSortBefore(a, b), std::u16string_view(a) < std::u16string_view(b)) << round;
    ASSERT_EQ(UnitsSortBefore(b, a), std::u16string_view(b) < std::u16string_view(a)) << round;
  }
}

// Many equal names, so that an element often lands among or behind its equals, behind a head of any order that the
// insertion must pass over.
TEST(NodeOrder, InsertsByNameWhereASearchOfTheWholeRangeWould) {
  std::mt19937 random(5);
  constexpr std::array<std::u16string_view, 4> kNames = {u"", u"a", u"ab", u"b"};
  for (int round = 0; round < 2'000; ++round) {
    LayoutGraph graph;
    NodeList list;
    std::vector<AlgTevNode*> model;
    const auto named = [&] {
      AlgTevNode* node = graph.NewNode();
      node->name = BString(kNames[random() % kNames.size()]);
      return node;
    };
    const int start = static_cast<int>(random() % 3);
    for (int i = 0; i < start; ++i) {
      model.push_back(named());
      list.push_back(model.back());
    }
    for (int i = static_cast<int>(random() % 12); i > 0; --i) {
      AlgTevNode* node = named();
      model.insert(std::upper_bound(model.begin() + start, model.end(), node, kNameOrder), node);
      node->InsertInArrayByName(list, start);
      ASSERT_TRUE(std::ranges::equal(list, model)) << round << " " << i;
    }
  }
}

// Names that share long beginnings, differ only in their length, hold a zero unit or the highest one, or repeat. Long
// lists are sorted by counting, several units deep where all names begin alike; short ones and their ties by
// comparison. Some lists come in order already, with their equal names in the order of their making, or nearly so.
TEST(NodeOrder, SortsByNameAsAPlainStableSortWould) {
  std::mt19937 random(7);
  constexpr std::array<char16_t, 5> kUnits = {u'\0', u'a', u'b', u'\u00e9', u'\uffff'};
  for (int round = 0; round < 400; ++round) {
    LayoutGraph graph;
    NodeList sorted;
    const int count = static_cast<int>(random() % (round % 4 < 2 ? 300 : 3'000));
    const size_t longest = round % 3 == 0 ? 8 : 20;
    for (int i = 0; i < count; ++i) {
      std::u16string name(random() % longest, u'a');
      for (char16_t& unit : name) unit = kUnits[random() % (round % 2 == 0 ? 2 : kUnits.size())];
      if (round % 5 == 4) name.insert(0, u"feeder-00");
      AlgTevNode* node = graph.NewNode();
      node->name = BString(name);
      sorted.push_back(node);
    }
    if (round % 7 == 6 && count > 1) {
      std::ranges::stable_sort(sorted, kNameOrder);
      if (round % 14 == 13) std::swap(sorted[static_cast<int>(random() % count)], sorted[count - 1]);
    }
    NodeList expected = sorted;
    std::ranges::stable_sort(expected, kNameOrder);
    SortNodesByAscName(sorted);
    ASSERT_TRUE(std::ranges::equal(sorted, expected)) << round;
  }
}

// Made from a feature, or copied from such a link before or after its name was first read.
TEST(LayoutLink, IsNamedAfterItsFeatureHoweverItIsMade) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {1, 0}}}, "a>b");
  const auto feature = Query<ITevrinInMemoryFeatureLink>(diagram.Link(0).AsInterface());
  const std::string expected = Narrow(NameOf(feature.Get()).View());
  ASSERT_FALSE(expected.empty());
  AlgTevLink read(feature.Get());
  (void)read.Name();
  AlgTevLink unread(feature.Get());
  AlgTevLink copyOfRead(CopyOf(), read);
  AlgTevLink copyOfUnread(CopyOf(), unread);
  AlgTevLink copyOfCopy(CopyOf(), copyOfUnread);
  for (const AlgTevLink* link : {&read, &unread, &copyOfRead, &copyOfUnread, &copyOfCopy}) {
    EXPECT_EQ(Narrow(link->Name().View()), expected);
  }
  EXPECT_TRUE(AlgTevLink().Name().IsEmpty());
  AlgTevLink unnamed(nullptr);
  EXPECT_TRUE(AlgTevLink(CopyOf(), unnamed).Name().IsEmpty());
}

TEST(LayoutLink, BendsEachStepOfALongLink) {
  LayoutGraph graph;
  AlgTevLink& link = *graph.NewLink();
  link.Attach(graph.NewNode(), graph.NewNode());
  link.to->position = {8, 2};
  link.vertices = {{4, 2}};
  link.InsertLinkPoints(true, 0.25, vexoTevrinAlgoDirection::TowardPositiveX);
  EXPECT_THAT(link.vertices, ArePoints({{1, 0}, {1, 2}, {4, 2}}));
  link.vertices.clear();
  link.InsertLinkPoints(false, 0.5, vexoTevrinAlgoDirection::TowardNegativeY);
  EXPECT_THAT(link.vertices, ArePoints({{8, 1}}));
  EXPECT_THAT(link.GetLastSegment(nullptr, 0.1).start, IsAt(8, 1));
}

// The bends as they were first written: each added to a list that grows as it goes.
std::vector<WKSPoint> BentAsWritten(const AlgTevLink& link, bool orthogonal, double breakPoint,
                                    vexoTevrinAlgoDirection direction) {
  const bool alongX = RunsAlongX(direction);
  const auto addBends = [&](WKSPoint start, WKSPoint end, std::vector<WKSPoint>& points) {
    if (alongX ? start.y == end.y : start.x == end.x) return;
    const WKSPoint middle = start + (end - start) * breakPoint;
    if (orthogonal) points.push_back(alongX ? WKSPoint{middle.x, start.y} : WKSPoint{start.x, middle.y});
    points.push_back(alongX ? WKSPoint{middle.x, end.y} : WKSPoint{end.x, middle.y});
  };
  std::vector<WKSPoint> bent;
  WKSPoint previous = link.from->position + link.fromPoint;
  for (const WKSPoint vertex : link.vertices) {
    if (vertex.IsEmpty()) continue;
    addBends(previous, vertex, bent);
    bent.push_back(vertex);
    previous = vertex;
  }
  addBends(previous, link.to->position + link.toPoint, bent);
  return bent;
}

TEST(LayoutLink, BendsAsTheStepsWereFirstWrittenOnManyLinks) {
  std::mt19937 random(21);
  // Few coordinates, so that many steps already run along the direction.
  std::uniform_int_distribution<int> coordinate(-3, 3);
  const auto point = [&] { return WKSPoint{coordinate(random) * 0.5, coordinate(random) * 0.5}; };
  LayoutGraph graph;
  size_t bends = 0;
  for (int round = 0; round < 4'000; ++round) {
    AlgTevLink& link = *graph.NewLink();
    link.Attach(graph.NewNode(), graph.NewNode());
    link.from->position = point();
    link.to->position = point();
    link.fromPoint = round % 3 == 0 ? point() : WKSPoint{};
    link.toPoint = round % 5 == 0 ? point() : WKSPoint{};
    link.vertices.resize(random() % 5);
    for (WKSPoint& vertex : link.vertices) vertex = random() % 7 == 0 ? WKSPoint::Empty() : point();
    const bool orthogonal = random() % 2 == 0;
    const double breakPoint = (random() % 5) * 0.25;
    const auto direction = static_cast<vexoTevrinAlgoDirection>(random() % 4);
    const std::vector<WKSPoint> expected = BentAsWritten(link, orthogonal, breakPoint, direction);
    const size_t before = std::ranges::count_if(link.vertices, [](WKSPoint vertex) { return !vertex.IsEmpty(); });
    link.InsertLinkPoints(orthogonal, breakPoint, direction);
    ASSERT_EQ(Points(link.vertices.begin(), link.vertices.end()), expected) << round;
    bends += expected.size() - before;
  }
  EXPECT_GT(bends, 4'000U);
}

// The course of a written link as it was first put together: the ends and the vertices in one list, the empty points
// dropped, turned for a reversed link, and an end that is missing taken from the course that the link has now.
std::vector<WKSPoint> CourseAsFirstBuilt(const AlgTevLink& link) {
  const auto placeOf = [](const AlgTevNode* node) { return node ? node->position : WKSPoint::Empty(); };
  std::vector<WKSPoint> points = {placeOf(link.from)};
  points.insert(points.end(), link.vertices.begin(), link.vertices.end());
  points.push_back(placeOf(link.to));
  std::erase_if(points, [](WKSPoint point) { return point.IsEmpty(); });
  if (link.flag) std::ranges::reverse(points);
  const bool lacksStart = placeOf(link.flag ? link.to : link.from).IsEmpty();
  const bool lacksEnd = placeOf(link.flag ? link.from : link.to).IsEmpty();
  if (!lacksStart && !lacksEnd) return points;
  const std::vector<WKSPoint> present = points;  // a link without a feature has no other course
  if (present.empty()) return {};
  if (lacksStart) points.insert(points.begin(), present.front());
  if (lacksEnd) points.push_back(present.back());
  return points;
}

TEST(LayoutLink, BuildsTheCourseAsItWasFirstPutTogetherOnManyLinks) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-50, 50);
  const auto point = [&] {
    return random() % 9 == 0 ? WKSPoint::Empty() : WKSPoint{coordinate(random) * 0.5, coordinate(random) * 0.5};
  };
  LayoutGraph graph;
  int withoutGeometry = 0;
  for (int round = 0; round < 3'000; ++round) {
    AlgTevLink& link = *graph.NewLink();
    link.Attach(graph.NewNode(), graph.NewNode());
    link.from->position = point();
    link.to->position = point();
    if (random() % 11 == 0) link.from = nullptr;
    if (random() % 11 == 0) link.to = nullptr;
    link.flag = random() % 2 == 0;
    // Around the length that the stack holds.
    link.vertices.resize(random() % 3 == 0 ? 28 + random() % 8 : random() % 4);
    for (WKSPoint& vertex : link.vertices) vertex = point();
    const std::vector<WKSPoint> expected = CourseAsFirstBuilt(link);
    const auto geometry = link.BuildGeometry(nullptr);
    ASSERT_EQ(geometry != nullptr, !expected.empty()) << round;
    if (!geometry) {
      ++withoutGeometry;
      continue;
    }
    ASSERT_EQ(PointsIn(geometry.Get(), nullptr), expected) << round;
  }
  EXPECT_GT(withoutGeometry, 0);
}

TEST(Rings, ComeLargestFirstAndOnceEach) {
  const TestDiagram diagram({{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}, {"e", {}}, {"f", {}}},
                            "a>b a>b a>c d>b d>e c>e e>f");
  InsideRun(diagram, [](Probe& probe, const GatheredFeatures& features) {
    LayoutGraph graph;
    probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph);
    NodeList component = {graph.nodes.front()};
    LinkList closing;
    GetClosingLinksAndConnexGraph(component, closing);
    EXPECT_EQ(component.size(), 6);
    closing.append(LinkList(closing));
    const std::vector<Ring> rings = FindRings(component, closing);
    ASSERT_EQ(rings.size(), 2);
    EXPECT_EQ(NamesOf(rings[0]), "a c e d b a");
    EXPECT_EQ(NamesOf(rings[1]), "a b a");
  });
}

TEST(Rings, TheLargestFollowsTheOutlineCounterClockwisePastItsChords) {
  const TestDiagram diagram(
      {{"a", {0, 0}}, {"b", {5, -1}}, {"c", {9, 0}}, {"d", {8, 5}}, {"e", {5, 6}}, {"f", {0, 5}}, {"inside", {2, 3}}},
      "b>e a>e c>e a>b c>b c>d e>d e>f a>f inside>a");
  InsideRun(diagram, [](Probe& probe, const GatheredFeatures& features) {
    LayoutGraph graph;
    probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph);
    NodeList component = {graph.nodes.front()};
    LinkList closing;
    GetClosingLinksAndConnexGraph(component, closing);
    EXPECT_EQ(closing.size(), 4);
    EXPECT_EQ(NamesOf(FindLargestRing(component, closing)), "c d e f a b c");
  });
}

}  // namespace
}  // namespace tevrin::test
