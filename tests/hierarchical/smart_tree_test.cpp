#include "hierarchical/smart_tree.h"

#include <random>

#include "framework/angles.h"
#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

ComPtr<ITevrinAlgorithm> Upward(double subtreeSpacing = 2.0) {
  return MakeAlgorithm("SmartTree", {{"Direction", 3}, {"Subtree separation", subtreeSpacing}});
}

TEST(SmartTree, ChildrenKeepTheirOrderAllAroundTheParent) {
  // Clockwise from straight behind, and named against that order.
  TestDiagram diagram({{"root", {}}});
  const std::vector<double> degrees = {265, 230, 185, 180, 120, 90, 30, 0, -10, -80};
  for (int i = 0; i < 10; ++i) {
    diagram.AddNode(NodeName(9 - i), Turn({}, ToRadians(degrees[i]))({10, 0}));
    diagram.AddLink("root", NodeName(9 - i));
  }
  ASSERT_EQ(diagram.Run(Upward()), S_OK);
  for (int i = 0; i < 10; ++i) EXPECT_THAT(diagram.At(NodeName(9 - i)), IsAt(2 * i - 9, 2)) << degrees[i];
}

TEST(SmartTree, AChildOnTopOfItsParentIsOrderedByName) {
  const TestDiagram diagram({{"root", {}}, {"a", {5, 5}}, {"c", {-5, 5}}, {"b", {}}}, "root>a root>c root>b");
  ASSERT_EQ(diagram.Run(Upward()), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{}, {2, 2}, {0, 2}, {-2, 2}}));
}

TEST(SmartTree, SubtreesArePushedApartAndTheSiblingsBetweenThemFollow) {
  const TestDiagram diagram(
      {{"r", {}}, {"a", {-5, 5}}, {"b", {0, 5}}, {"c", {5, 5}}, {"d", {-5, 9}}, {"e", {4, 9}}, {"f", {6, 9}}},
      "r>a r>b r>c a>d c>e c>f");
  ASSERT_EQ(diagram.Run(Upward(7.0)), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{}, {-4, 2}, {0, 2}, {4, 2}, {-4, 4}, {3, 4}, {5, 4}}));
}

TEST(SmartTree, ALaterTreeMovesClearOfTheEarlierOnes) {
  // The lone node at the origin is a real box too, and the tree would grow right across it.
  const TestDiagram lone({{"a", {}}, {"b", {0, -1}}, {"c", {-9, 9}}, {"d", {9, 9}}}, "b>c b>d");
  ASSERT_EQ(lone.Run(Upward()), S_OK);
  EXPECT_THAT(lone.State().positions, ArePoints({{}, {0, 4}, {-1, 6}, {1, 6}}));

  const TestDiagram tall({{"a", {}}, {"b", {0, 5}}, {"c", {-9, 9}}, {"d", {9, 9}}, {"e", {0.5, 1}}}, "a>b b>c b>d");
  ASSERT_EQ(tall.Run(Upward(3.0)), S_OK);
  EXPECT_THAT(tall.At("e"), IsAt(4, 1));
}

TEST(SmartTree, LevelsBeyondTheGreatestDepthStayWhereTheyWere) {
  const TestDiagram chain = Chain(10'002);
  const WKSPoint last = chain.At(NodeName(10'001));
  ASSERT_EQ(chain.Run(Upward()), S_OK);
  EXPECT_THAT(chain.At(NodeName(10'000)), IsAt(0, 20'000));
  EXPECT_EQ(chain.At(NodeName(10'001)), last);
}

// The walk step by step as it reads: each node's new children go into a block by angle and name as they are reached,
// and the block is listed after the node's links on both sides have been followed.
class OrientTreeAsItReads {
 public:
  explicit OrientTreeAsItReads(vexoTevrinAlgoDirection direction) : direction_(direction) {}

  HRESULT Run(TreeLayoutEngine& engine) {
    NodeList& nodes = engine.nodes;
    nodes.front()->state = mark::kReached;
    nodes.front()->order = 0;
    ToFrame(nodes.front());
    int deepest = 0;
    for (int index = 0; index < nodes.size(); ++index) {
      AlgTevNode* u = nodes[index];
      std::vector<AlgTevNode*> block;
      const auto reach = [&](AlgTevNode* w) {
        w->state = mark::kReached;
        w->order = u->order + 1;
        deepest = std::max(deepest, w->order);
        ToFrame(w);
        w->layerPosition = FrameAngle(w, u);
        InsertByAngleAndName(block, w);
      };
      for (int j = 0, m = u->outLinks.size(); j < m;) {
        AlgTevLink* l = u->outLinks[j];
        if (l->state != 0) {
          ++j;
          continue;
        }
        l->state = mark::kReached;
        AlgTevNode* w = l->to;
        if (w->state > 0) {
          u->outLinks.erase(j);
          w->RemoveLink(l, LinkEnds::Incoming);
          --m;
          u->links.push_back(l);
          continue;
        }
        reach(w);
        ++j;
      }
      for (int j = 0, m = u->inLinks.size(); j < m;) {
        AlgTevLink* l = u->inLinks[j];
        if (l->state != 0) {
          ++j;
          continue;
        }
        l->state = mark::kReached;
        AlgTevNode* w = l->from;
        u->inLinks.erase(j);
        w->RemoveLink(l, LinkEnds::Outgoing);
        --m;
        if (w->state > 0) {
          w->links.push_back(l);
          continue;
        }
        l->Reverse();
        u->outLinks.push_back(l);
        w->inLinks.push_back(l);
        reach(w);
      }
      if (!block.empty()) {
        u->inDegree = nodes.size();
        for (AlgTevNode* child : block) nodes.push_back(child);
        u->outDegree = nodes.size() - 1;
      } else {
        u->inDegree = u->outDegree = -1;
      }
      if (u->inLinks.size() > 1 || (u->inLinks.empty() && index > 0)) return E_FAIL;
    }
    engine.levelCount = deepest + 1;
    return S_OK;
  }

 private:
  void ToFrame(AlgTevNode* node) const {
    const auto [x, y] = node->position;
    const WKSPoint frame[] = {{y, -x}, {x, -y}, {y, x}, {x, y}};
    node->newPosition = frame[static_cast<int>(direction_)];
  }

  // Counter-clockwise from straight behind, a quarter at a time. The last, behind on the -x side, runs from 3 pi / 2
  // beside the parent to 2 pi straight behind it.
  static double FrameAngle(const AlgTevNode* child, const AlgTevNode* parent) {
    const double dx = child->newPosition.x - parent->newPosition.x;
    const double dy = child->newPosition.y - parent->newPosition.y;
    if (dx >= 0 && dy >= 0) return std::atan(dy / dx) + kPi / 2;
    if (dx >= 0) return std::atan(-dx / dy);
    if (dy >= 0) return std::atan(-dx / dy) + kPi;
    return std::atan(dy / dx) + 3 * kPi / 2;
  }

  static void InsertByAngleAndName(std::vector<AlgTevNode*>& block, AlgTevNode* w) {
    const double key = w->layerPosition;
    const auto place = std::ranges::find_if(block, [&](const AlgTevNode* e) {
      const double other = e->layerPosition;
      return other < key ||
             (!(other > key) && !(other < key) && (w->name.IsEmpty() || (!e->name.IsEmpty() && NameSortsBefore(w, e))));
    });
    block.insert(place, w);
  }

  const vexoTevrinAlgoDirection direction_;
};

// A random graph on a small grid, so that angles tie and nodes meet, with parallel links and links marked before.
// Nudged by a few units in the last place of a unit, or by far less, the nodes see each other under angles that differ
// by less than the arc tangent can tell, or only just more, and also beside the border of two quarters.
struct RandomWalkGraph {
  explicit RandomWalkGraph(uint32_t seed, bool nudged = false) {
    std::mt19937 random(seed);
    const auto nudge = [&] {
      if (!nudged) return 0.0;
      const double unit = random() % 2 == 0 ? 0x1p-51 : 0x1p-60;
      return (static_cast<double>(random() % 9) - 4) * unit;
    };
    const int nodeCount = 2 + static_cast<int>(random() % 14);
    for (int i = 0; i < nodeCount; ++i) {
      AlgTevNode* node = graph.NewNode();
      node->position = {static_cast<double>(random() % 5) - 2, static_cast<double>(random() % 5) - 2};
      node->position += {nudge(), nudge()};
      if (const int name = static_cast<int>(random() % 4); name > 0) {
        node->name = BString(String(1, static_cast<char16_t>(u'a' + name)));
      }
      graph.nodes.push_back(node);
    }
    const int linkCount = static_cast<int>(random() % (2 * nodeCount));
    for (int i = 0; i < linkCount; ++i) {
      const int from = static_cast<int>(random() % nodeCount);
      const int to = (from + 1 + static_cast<int>(random() % (nodeCount - 1))) % nodeCount;
      AlgTevLink* link = graph.NewLink();
      link->Attach(graph.nodes[from], graph.nodes[to]);
      if (random() % 8 == 0) link->state = mark::kReached;
      graph.links.push_back(link);
    }
    direction = static_cast<vexoTevrinAlgoDirection>(random() % 4);
    engine.nodes.push_back(graph.nodes[0]);
  }

  // What the walk left: its list, the children and depths, the frame, and the links as each node holds them. The
  // order of a node's in-links is left out, for the walk does not fix it.
  std::vector<double> Outcome(HRESULT status) const {
    std::vector<double> outcome = {static_cast<double>(status)};
    if (Failed(status)) return outcome;
    const auto indexOf = [](const auto& list, const auto* element) {
      return static_cast<double>(std::ranges::find(list, element) - list.begin());
    };
    outcome.push_back(engine.levelCount);
    for (const AlgTevNode* node : engine.nodes) {
      outcome.insert(outcome.end(), {indexOf(graph.nodes, node), static_cast<double>(node->inDegree),
                                     static_cast<double>(node->outDegree), static_cast<double>(node->order),
                                     node->newPosition.x, node->newPosition.y});
    }
    for (const AlgTevNode* node : graph.nodes) {
      std::vector<double> in;
      for (const AlgTevLink* link : node->inLinks) in.push_back(indexOf(graph.links, link));
      std::ranges::sort(in);
      for (const LinkList* list : {&node->outLinks, &node->links}) {
        outcome.push_back(-1);
        for (const AlgTevLink* link : *list) outcome.push_back(indexOf(graph.links, link));
      }
      outcome.push_back(-2);
      outcome.insert(outcome.end(), in.begin(), in.end());
    }
    for (const AlgTevLink* link : graph.links) {
      outcome.insert(outcome.end(), {indexOf(graph.nodes, link->from), indexOf(graph.nodes, link->to),
                                     static_cast<double>(link->state), static_cast<double>(link->flag)});
    }
    return outcome;
  }

  LayoutGraph graph;
  TreeLayoutEngine engine;
  vexoTevrinAlgoDirection direction;
};

TEST(SmartTree, TheWalkListsAndSortsAsItsStepsReadOnManyGraphs) {
  for (const bool nudged : {false, true}) {
    for (uint32_t seed = 0; seed < 3'000; ++seed) {
      RandomWalkGraph walked(seed, nudged);
      RandomWalkGraph modelled(seed, nudged);
      const HRESULT status = OrientTree(walked.engine, walked.direction);
      const HRESULT expected = OrientTreeAsItReads(modelled.direction).Run(modelled.engine);
      ASSERT_EQ(walked.Outcome(status), modelled.Outcome(expected)) << seed << " " << nudged;
    }
  }
}

TEST(SmartTree, AFailedWalkIsReported) {
  LayoutGraph graph;
  graph.nodes = {graph.NewNode(), graph.NewNode()};
  for (const int32_t state : {mark::kNone, mark::kReached}) {
    AlgTevLink* link = graph.NewLink();
    link->Attach(graph.nodes[0], graph.nodes[1]);
    link->state = state;
  }
  const auto algorithm = Upward();
  EXPECT_EQ(dynamic_cast<TevrinAlgoSmartTree&>(*algorithm).LayoutTrees(graph, {}), E_FAIL);
}

}  // namespace
}  // namespace tevrin::test
