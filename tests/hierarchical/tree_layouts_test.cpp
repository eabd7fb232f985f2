// What the four tree layouts have in common.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "hierarchical/tree_layout.h"
#include "host/services/error_service.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrin/status_codes.h"

namespace tevrin::test {
namespace {

// Places are compared as exact doubles, so two nodes a hair apart count as two. The result equals
// the number of nodes only when no two coincide.
size_t DistinctPlaces(const TestDiagram& diagram) {
  std::set<std::pair<double, double>> places;
  for (const auto [x, y] : diagram.State().positions) places.emplace(x, y);
  return places.size();
}

class TreeLayouts : public testing::TestWithParam<std::string> {
 protected:
  bool IsRadial() const { return GetParam() == "RadialTree"; }
};

TEST_P(TreeLayouts, NetworksWithRingsGetAPlaceForEachNodeAroundTheirRoot) {
  for (uint32_t seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE(seed);
    // The second argument runs through 0 to 9, ten seeds each, while the end mark on the last node
    // comes and goes with the parity of the seed.
    const TestDiagram diagram = RandomTree(30, seed % 10, seed);
    diagram[NodeName(29)].isEnd = seed % 2 == 0;
    const Points before = diagram.State().positions;
    ASSERT_EQ(diagram.Run(MakeAlgorithm(GetParam())), S_OK);
    const Points after = diagram.State().positions;
    // The drawing is anchored at the first node, so it alone is expected where it was; every other
    // node must have left its old place.
    EXPECT_THAT(after[0], IsNear(before[0]));
    for (size_t i = 1; i < after.size(); ++i) EXPECT_NE(after[i], before[i]);
    EXPECT_EQ(DistinctPlaces(diagram), after.size());
  }
}

TEST_P(TreeLayouts, SeveralRootsFormOneDrawing) {
  const TestDiagram diagram({{"r", {10, 9}}, {"s", {30, 1}}, {"a", {40, 40}}, {"b", {50, -40}}}, "r>a s>b");
  diagram["r"].isRoot = diagram["s"].isRoot = true;
  ASSERT_EQ(diagram.Run(MakeAlgorithm(GetParam())), S_OK);
  // Places are in node order r, s, a, b. RadialTree centres on the mean of the roots, (20, 5),
  // with r and s 5 away from it and a and b 10 away. The others start at the smaller root x, 10,
  // and take y from the mean of 9 and 1: the first root sits at 5, or in SmartTree the two lie
  // evenly about it at 6 and 4.
  const std::map<std::string, Points> expected = {
      {"CompactTree", {{10, 5}, {10, 3}, {12, 5}, {12, 3}}},
      {"MainLineTree", {{10, 5}, {10, 3}, {12, 5}, {12, 3}}},
      {"RadialTree", {{20, 10}, {20, 0}, {20, 15}, {20, -5}}},
      {"SmartTree", {{10, 6}, {10, 4}, {12, 6}, {12, 4}}},
  };
  EXPECT_THAT(diagram.State().positions, ArePoints(expected.at(GetParam())));
}

TEST_P(TreeLayouts, ASpacingBelowTheToleranceIsRefused) {
  const TestDiagram diagram = RandomTree(5);
  for (const auto& node : diagram.diagram->Nodes()) node->size = {4, 4};
  // The limit at work is 0.005. A radius of 0.004 misses it directly; a level distance of 0.009
  // misses it because its half is 0.0045, which is why the least distance advised is 0.01 and the
  // least radius 0.005.
  const Snapshot before = diagram.State();
  // The bend halves the way from level to level.
  const Setting spacing = IsRadial() ? Setting("Initial radius", 0.004) : Setting("Distance along nodes", 0.009);
  EXPECT_EQ(diagram.Run(MakeAlgorithm(GetParam(), {spacing})), kWarningSpacingTooSmall);
  // The advice is in the parameter's own units, whatever the size of the symbols.
  EXPECT_EQ(Narrow(host::LastRaisedError()->text), IsRadial() ? "0.00500" : "0.01000");
  EXPECT_EQ(diagram.State(), before);
}

TEST_P(TreeLayouts, RelativeUnitsFitTheFormerExtent) {
  const TestDiagram diagram = MapNetwork(50);
  const WKSEnvelope before = WKSEnvelope::Of(diagram.State().positions);
  ASSERT_EQ(diagram.Run(MakeAlgorithm(GetParam(), {{"Absolute parameters", false}})), S_OK);
  const WKSEnvelope after = WKSEnvelope::Of(diagram.State().positions);
  EXPECT_THAT(after.Centre(), IsNear(before.Centre()));
  // Only the centre and the area are kept, not the proportions: a former extent of 8 by 2 may
  // become 4 by 4.
  EXPECT_NEAR(after.Width() * after.Height(), before.Width() * before.Height(), kSlack);
}

TEST_P(TreeLayouts, ACancelAtAnyPollChangesNothing) {
  // No upper bound is needed: each round allows one more poll, until a run finishes before its
  // cancel fires. The diagram is built anew each time because that last run changes it.
  for (int polls = 0;; ++polls) {
    const TestDiagram diagram = RandomTree(12, 3);
    diagram[NodeName(4)].isEnd = diagram[NodeName(9)].isRoot = true;
    const Snapshot before = diagram.State();
    const auto cancel = MakeObject<CancelAfter>(polls);
    ASSERT_EQ(diagram.Run(MakeAlgorithm(GetParam()), cancel.Get()), S_OK);
    // This checks both ways: a cancelled run leaves the state equal, and the one that completes
    // must change it. Both return S_OK, so the status cannot tell them apart.
    ASSERT_EQ(diagram.State() == before, cancel->Fired()) << polls;
    if (!cancel->Fired()) break;
  }
}

TEST_P(TreeLayouts, DeepAndWideNetworksNeedLittleStack) {
  // Chain is the deepest case and Star the widest; a layout that recursed once per level would
  // need 20,000 nested calls on the chain.
  for (const auto make : {Chain, ClosedRing, Star}) {
    const TestDiagram diagram = make(20'000);
    OnSmallStack([&] { EXPECT_EQ(diagram.Run(MakeAlgorithm(GetParam())), S_OK); });
    EXPECT_EQ(DistinctPlaces(diagram), 20'000);
  }
}

// A name added here also needs an entry in the table of SeveralRootsFormOneDrawing, whose at()
// throws for an unknown key, and IsRadial must still pick out the layouts that take an initial
// radius.
INSTANTIATE_TEST_SUITE_P(, TreeLayouts, testing::Values("CompactTree", "MainLineTree", "RadialTree", "SmartTree"),
                         NameOfAlgorithm);

TEST(TreeDirections, LevelsAdvanceInTheDirectionAndLinksBendOnTheWay) {
  // Where a and b end up, two levels and one level from the root, for the directions 0 to 3.
  const std::map<std::string, std::array<Points, 4>> cases = {
      {"CompactTree", {{{{-6, 0}, {-3, -2}}, {{0, -6}, {2, -3}}, {{6, 0}, {3, -2}}, {{0, 6}, {2, 3}}}}},
      {"MainLineTree", {{{{-4, 0}, {-2, -3}}, {{0, -6}, {2, -3}}, {{4, 0}, {2, -3}}, {{0, 6}, {2, 3}}}}},
      {"SmartTree", {{{{-6, 1}, {-3, -1}}, {{-1, -6}, {1, -3}}, {{6, 1}, {3, -1}}, {{-1, 6}, {1, 3}}}}},
  };
  const Points ahead = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  // The distance of 3 separates the levels, except in MainLineTree for directions 0 and 2, where
  // it separates the branches and the levels are 2 apart. SmartTree sets a and b at 1 to either
  // side of the root; the others keep a in line with it.
  for (const auto& [name, places] : cases) {
    for (int direction = 0; direction < 4; ++direction) {
      SCOPED_TRACE(name + " " + std::to_string(direction));
      // b lies below the other branch, or to its right, and its link runs toward the root.
      const WKSPoint along = ahead[direction];
      const WKSPoint aside = direction % 2 == 0 ? WKSPoint{0, -5} : WKSPoint{5, 0};
      const TestDiagram diagram({{"r", {}}, {"m", along * 9}, {"a", along * 20}, {"b", along * 9 + aside}},
                                "r>m m>a b>r");
      diagram["r"].isRoot = true;
      const Settings settings = {
          {"Direction", direction}, {"Distance along nodes", 3.0}, {"Break point", 0.25}, {"Orthogonal display", true}};
      ASSERT_EQ(diagram.Run(MakeAlgorithm(name, settings)), S_OK);
      EXPECT_THAT((Points{diagram.At("a"), diagram.At("b")}), ArePoints(places[direction]));
      // The part of b's place that lies along the direction, with the root at the origin. For
      // CompactTree in direction 0, b is (-3, -2) and level is (-3, 0), so the bends are (-0.75,
      // -2) and (-0.75, 0): a quarter of the way from the root, listed from b's end since the link
      // starts there.
      const WKSPoint level = along * diagram.At("b").Dot(along);
      EXPECT_THAT(diagram.Link(2).vertices, ArePoints({diagram.At("b") - level * 0.75, level * 0.25}));
    }
  }
}

TEST(TreeDirections, UnknownCodesAndFormerNamesAreReadFromAPropertySet) {
  const auto valueAfter = [](const std::string& name, const Settings& settings, int index) {
    const auto algorithm = MakeAlgorithm(name);
    algorithm->PutParameterSet(MakeSet(settings).Get());
    // The index counts from 0 in the order of ParametersOf, so a parameter inserted before these
    // shifts the numbers used below.
    const auto [key, value] = *std::next(ParametersOf(algorithm).begin(), index);
    return *value.ToNumber();
  };
  EXPECT_EQ(valueAfter("CompactTree", {{"Direction", 7}}, 2), 0);
  // Compared with zero rather than with one, as any number other than zero stands for true.
  EXPECT_NE(valueAfter("CompactTree", {{"Orthogonam Display", true}}, 4), 0);
  // When both names are present, the value under "Absolute parameters" decides.
  EXPECT_EQ(valueAfter("CompactTree", {{"Absolute parameters", false}, {"Absolute", true}}, 5), 0);
  EXPECT_EQ(valueAfter("MainLineTree", {{"Page layout", -1}}, 4), 2);
}

// The step of the walk as it was first written: the node's list copied aside and emptied, and each link put back, or
// attached anew, at its end.
template <class Reach>
void FollowTreeLinksAsFirstWritten(AlgTevNode* node, LinkEnds side, const Reach& reach) {
  // The copy is needed because AddLink and Attach may add to this same list during the loop.
  std::vector<AlgTevLink*> pending(node->LinksOn(side).begin(), node->LinksOn(side).end());
  node->LinksOn(side).clear();
  for (AlgTevLink* link : pending) {
    if (IsReached(link)) {
      node->AddLink(link, side);
      continue;
    }
    link->state = mark::kReached;
    AlgTevNode* other = link->OtherEnd(node);
    other->RemoveLink(link, side == LinkEnds::Outgoing ? LinkEnds::Incoming : LinkEnds::Outgoing);
    // A link to a node already reached closes a ring. It leaves the incoming and outgoing lists
    // and is kept in the links of its from-node, which on the incoming side is the other node. A
    // self loop ends here too.
    if (IsReached(other)) {
      link->from->links.push_back(link);
      continue;
    }
    // A link met on its incoming side is turned first, so that it leads away from the root like
    // the rest of the tree.
    if (side == LinkEnds::Incoming) link->Reverse();
    link->Attach(node, other);
    reach(other);
  }
}

// A walk over a random graph, parallel links, self loops and links met before included, and what it left behind.
std::vector<int> WalkRandomGraph(uint32_t seed, bool asFirstWritten) {
  // The flag plays no part until the walk begins, so both calls with one seed draw the same graph.
  std::mt19937 random(seed);
  LayoutGraph graph;
  const int nodeCount = 2 + static_cast<int>(random() % 12);
  for (int i = 0; i < nodeCount; ++i) graph.nodes.push_back(graph.NewNode());
  const int linkCount = static_cast<int>(random() % (3 * nodeCount));
  for (int i = 0; i < linkCount; ++i) {
    AlgTevLink& link = *graph.NewLink();
    graph.links.push_back(&link);
    link.Attach(graph.nodes[static_cast<int>(random() % nodeCount)],
                graph.nodes[static_cast<int>(random() % nodeCount)]);
    if (random() % 6 == 0) link.state = mark::kReached;
  }
  std::vector<AlgTevNode*> walk = {graph.nodes[0]};
  walk.front()->state = mark::kReached;
  std::vector<int> result;
  const auto indexOf = [&](const AlgTevNode* node) {
    return static_cast<int>(std::ranges::find(graph.nodes, node) - graph.nodes.begin());
  };
  // Indexed because reach appends to the walk while it is running, which would invalidate
  // iterators. The nodes are thus visited breadth first.
  for (size_t i = 0; i < walk.size(); ++i) {
    const auto reach = [&](AlgTevNode* child) {
      // Marking the child at once matters for parallel links: the second one from the same node
      // then finds it reached and does not queue it twice.
      child->state = mark::kReached;
      walk.push_back(child);
      result.push_back(indexOf(child));
    };
    for (const LinkEnds side : {LinkEnds::Outgoing, LinkEnds::Incoming}) {
      if (asFirstWritten) {
        FollowTreeLinksAsFirstWritten(walk[i], side, reach);
      } else {
        FollowTreeLinks(walk[i], side, reach);
      }
    }
  }
  // Indices stand in for pointers, since the two runs build separate graphs at different
  // addresses.
  const auto linkIndexOf = [&](const AlgTevLink* link) {
    return static_cast<int>(std::ranges::find(graph.links, link) - graph.links.begin());
  };
  for (const AlgTevNode* node : graph.nodes) {
    for (const LinkList* list : {&node->outLinks, &node->inLinks, &node->links}) {
      // The separator keeps the list boundaries in the result; without it, links 1 and 2 in one
      // list would read the same as one in each of two neighbouring lists.
      result.push_back(-1);
      for (const AlgTevLink* link : *list) result.push_back(linkIndexOf(link));
    }
  }
  for (const AlgTevLink* link : graph.links) {
    result.insert(result.end(), {-2, indexOf(link->from), indexOf(link->to), link->state, int{link->flag}});
  }
  return result;
}

TEST(TreeWalk, FollowsLinksAsTheStepWasFirstWrittenOnManyGraphs) {
  for (uint32_t seed = 0; seed < 2'000; ++seed) {
    ASSERT_EQ(WalkRandomGraph(seed, false), WalkRandomGraph(seed, true)) << seed;
  }
}

TEST(SortSiblings, GivesTheOrderOfStableSortsOfUnnamedNodesThenKeysThenNames) {
  std::mt19937 random(21);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    LayoutGraph graph;
    // Few keys and names, so that ties are many; now and then every key is missing.
    const int size = std::uniform_int_distribution(0, 40)(random);
    // Keys are missing for all siblings or for none. A NaN ties with everything, so mixed with
    // numbers it would break the ordering that a sort requires.
    const int keys = round % 4 == 0 ? 0 : std::uniform_int_distribution(1, 4)(random);
    std::vector<AlgTevNode*> siblings;
    for (int i = 0; i < size; ++i) {
      AlgTevNode* node = graph.NewNode();
      const int key = keys == 0 ? 0 : std::uniform_int_distribution(0, keys - 1)(random);
      node->layerPosition = keys == 0 ? std::nan("") : key;
      const int name = std::uniform_int_distribution(0, 5)(random);
      // Names are single letters from b to f; a draw of 0, one in six, leaves the node unnamed.
      if (name > 0) node->name = BString(String(1, static_cast<char16_t>(u'a' + name)));
      siblings.push_back(node);
    }
    // The steps as they read: unnamed nodes first, in reverse, then a stable sort by falling key and rising name.
    std::vector<AlgTevNode*> expected = siblings;
    const auto keyOf = [](const AlgTevNode* node) { return node->layerPosition; };
    // Unnamed u1 and u2 around a named n become u2, u1, n. The sort that follows keeps this order
    // only among nodes that tie.
    std::reverse(expected.begin(), std::stable_partition(expected.begin(), expected.end(),
                                                         [](const AlgTevNode* node) { return node->name.IsEmpty(); }));
    std::ranges::stable_sort(expected, [&](const AlgTevNode* a, const AlgTevNode* b) {
      // The second test is "not less" instead of "equal" so that NaN keys, for which both
      // comparisons are false, fall through to the names.
      return keyOf(a) > keyOf(b) || (!(keyOf(a) < keyOf(b)) && NameSortsBefore(a, b));
    });
    SortSiblings(siblings, keyOf);
    EXPECT_EQ(siblings, expected);
  }
}

}  // namespace
}  // namespace tevrin::test
