/*
 * Tests the layered engine as a whole and its steps one by one, on lettered graphs with known
 * results and on random ones. Drawing holds a graph with its engine; a test either calls Run or
 * takes the steps itself, in the order the engine's data needs: degrees, cycles, layers, dummy
 * nodes, first order, crossings, places. Several steps are compared with plain, slow versions
 * written out here. The steps change the nodes in place, so such a comparison builds the same
 * graph twice from one seed, or restores the nodes in between.
 */
#include <deque>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "hierarchical/engine/dummy_chains.h"
#include "hierarchical/engine/layer_order.h"
#include "hierarchical/engine/layered_steps.h"
#include "hierarchical/engine/position_counter.h"
#include "hierarchical/engine/tree_layout_engine.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrinlib/layout_graph.h"

namespace tevrin::test {
namespace {

using testing::ElementsAre;

// A bare graph in an engine. Its nodes are numbered, or lettered from 'a'.
struct Drawing {
  explicit Drawing(int nodeCount, const std::string& links = {}) {
    for (int i = 0; i < nodeCount; ++i) engine.nodes.push_back(graph.NewNode());
    // Links are words such as "a>b": the first and third characters name the ends, and the one
    // between is not looked at. A letter beyond nodeCount would index past the list.
    std::istringstream words(links);
    for (std::string word; words >> word;) Join(word[0] - 'a', word[2] - 'a');
  }

  void Join(int from, int to) {
    graph.links.push_back(graph.NewLink());
    graph.links.back()->Attach(engine.nodes[from], engine.nodes[to]);
  }

  Drawing& Run(const LayeredSettings& settings = {}) {
    // The degrees must be set anew before the engine starts, because Join does not keep them up to
    // date. Returning the drawing lets a test chain a question to the run, even on a temporary, as
    // Each and Rows hand out copies.
    for (AlgTevNode* node : engine.nodes) node->SetDegrees();
    engine.settings = settings;
    engine.RunLayered();
    return *this;
  }

  std::vector<double> Each(double AlgTevNode::*field) const {
    std::vector<double> values;
    for (const AlgTevNode* node : engine.nodes) values.push_back(node->*field);
    return values;
  }

  // The letters of the nodes, layer by layer from left to right.
  std::string Rows() const {
    std::string rows;
    const AlgTevNode* previous = nullptr;
    for (const AlgTevNode* node : engine.nodesByLayer) {
      if (previous != nullptr && node->layer != previous->layer) rows += ' ';
      rows += static_cast<char>('a' + (std::ranges::find(engine.nodes, node) - engine.nodes.begin()));
      previous = node;
    }
    return rows;
  }

  // The pieces of all links, as (place, layer).
  std::vector<LinkSegment> Steps() const {
    std::vector<LinkSegment> steps;
    for (const AlgTevLink* link : graph.links) {
      WKSPoint previous = {link->from->layerPosition, link->from->layer};
      // The exchange yields the old point as the start and makes the vertex the start of the next
      // piece. A link from (1, 0) over (2, 1) to (1, 2) thus gives two pieces.
      for (const WKSPoint vertex : link->vertices) steps.push_back({std::exchange(previous, vertex), vertex});
      steps.push_back({previous, {link->to->layerPosition, link->to->layer}});
    }
    return steps;
  }

  int Crossings() const {
    int count = 0;
    const std::vector<LinkSegment> steps = Steps();
    for (const auto& [start, end] : steps) {
      for (const LinkSegment& other : steps) {
        // The strict comparison of the starts counts a crossing from one of its two links only,
        // and pieces that share an end count as no crossing. Starts at 1 and 2 with ends at 4 and
        // 3 make one.
        count += start.y == other.start.y && start.x < other.start.x && end.x > other.end.x;
      }
    }
    return count;
  }

  LayoutGraph graph;
  TreeLayoutEngine engine;
};

void ExpectValid(const Drawing& drawing) {
  const NodeList& nodes = drawing.engine.nodesByLayer;
  const auto layerAndPlace = [](const AlgTevNode* node) { return std::pair(node->layer, node->layerPosition); };
  EXPECT_THAT(nodes, testing::UnorderedElementsAreArray(drawing.engine.nodes));
  EXPECT_TRUE(std::ranges::is_sorted(nodes, {}, layerAndPlace));
  EXPECT_EQ(nodes.front()->layer, 0);
  // Holds for links that closed a cycle as well: after the run, from is the upper end of each
  // link.
  for (const auto& [start, end] : drawing.Steps()) EXPECT_EQ(end.y, start.y + 1);

  // Filled by the nodes first and by the vertices below, so that no link bends on a node or on the
  // bend of another link. Vertices have the place in x and the layer in y, hence the swap when
  // they are inserted.
  std::set<std::pair<double, double>> taken;
  int listedEnds = 0;
  for (const AlgTevNode* node : nodes) {
    EXPECT_TRUE(taken.insert(layerAndPlace(node)).second);
    listedEnds += node->inLinks.size() + node->outLinks.size();
  }
  // Together with the two Contains checks below, this leaves no room for an entry that is listed
  // twice or that belongs to a dummy link.
  EXPECT_EQ(listedEnds, 2 * drawing.graph.links.size());
  for (AlgTevLink* link : drawing.graph.links) {
    EXPECT_THAT(link->from->outLinks, testing::Contains(link));
    EXPECT_THAT(link->to->inLinks, testing::Contains(link));
    for (const WKSPoint vertex : link->vertices) EXPECT_TRUE(taken.emplace(vertex.y, vertex.x).second);
  }
}

TEST(LayeredEngine, EveryCombinationOfMethodsDrawsGraphsWithCyclesAndParallelLinks) {
  // The code is read as digits, one per method: 32 gives cycle method 2, layering 1, ordering 0
  // and coordinates 1. That makes 54 combinations, each with 60 graphs, half of them with a width
  // factor of 1 to force narrow layers.
  for (int code = 0; code < 3 * 3 * 3 * 2; ++code) {
    for (uint32_t seed = 0; seed < 60; ++seed) {
      SCOPED_TRACE(testing::Message() << "methods " << code << ", seed " << seed);
      Random random(seed);
      const int nodeCount = 2 + random.Below(12);
      Drawing drawing(nodeCount);
      for (int links = random.Below(3 * nodeCount); links > 0; --links) {
        const int from = random.Below(nodeCount);
        // The step added to from lies between 1 and nodeCount - 1, so no link joins a node to
        // itself. With 5 nodes, from 3 and a draw of 2, the link goes to 6 % 5 = 1.
        drawing.Join(from, (from + 1 + random.Below(nodeCount - 1)) % nodeCount);
      }
      ExpectValid(drawing.Run({CycleMethod(code % 3), LayeringMethod(code / 3 % 3), OrderingMethod(code / 9 % 3),
                               CoordinateMethod(code / 27), /*widthFactor=*/seed % 2 == 0 ? 1000 : 1}));
      // ExpectValid does not stop the test by itself, so without this a single fault would be
      // reported for thousands of drawings.
      ASSERT_FALSE(HasFailure());
    }
  }
}

TEST(LayeredEngine, ACycleIsOpenedAndItsLongLinkGetsALaneOfItsOwn) {
  Drawing triangle(3, "a>b b>c c>a");
  EXPECT_THAT(triangle.Run().Each(&AlgTevNode::layer), ElementsAre(0, 1, 2));
  EXPECT_THAT(triangle.Each(&AlgTevNode::layerPosition), ElementsAre(1, 1, 1));
  EXPECT_TRUE(triangle.graph.links[2]->flag);
  // The link from c to a spans two layers, so it bends once, at place 2 of layer 1, beside b at
  // place 1.
  EXPECT_THAT(triangle.graph.links[2]->vertices, ElementsAre(IsAt(2, 1)));
}

TEST(LayeredEngine, HalvingNumbersEveryNodeOnce) {
  Drawing drawing(4, "a>b b>a b>c b>d");
  for (AlgTevNode* node : drawing.engine.nodes) node->SetDegrees();
  layered::RemoveCycles(drawing.engine.nodes, CycleMethod::Halving);
  std::vector<int> numbers;
  for (const AlgTevNode* node : drawing.engine.nodes) numbers.push_back(node->order);
  EXPECT_THAT(numbers, ElementsAre(4, 3, 2, 1));
  // The graph goes through the whole engine after its cycles have already been removed once, so
  // Run must cope with links that are turned round.
  ExpectValid(drawing.Run());
}

TEST(LayeredEngine, BoundedLayersFillFromTheSinksUpToTheirWidth) {
  EXPECT_THAT(Drawing(4, "a>b b>c a>d").Run().Each(&AlgTevNode::layer), ElementsAre(0, 1, 2, 1));
  const LayeredSettings narrow = {.layeringMethod = LayeringMethod::WidthBounded, .widthFactor = 1};
  // The bottom layer takes three of the five leaves, b, c and d, and is then full; e and f go to
  // the layer above it, and a on top of both.
  EXPECT_THAT(Drawing(6, "a>b a>c a>d a>e a>f").Run(narrow).Each(&AlgTevNode::layer), ElementsAre(0, 2, 2, 2, 1, 1));
}

TEST(LayeredEngine, AChainOfDiamondsIsNotWalkedPathByPath) {
  // There are two ways through each diamond and so 2 to the power of 200 from top to bottom. A
  // step that followed each of them would never finish.
  constexpr int kDiamonds = 200;
  for (const LayeringMethod method : {LayeringMethod::DepthFirst, LayeringMethod::WidthBounded}) {
    Drawing drawing(3 * kDiamonds + 1);
    for (int top = 0; top < 3 * kDiamonds; top += 3) {
      for (const int side : {top + 1, top + 2}) {
        drawing.Join(top, side);
        drawing.Join(side, top + 3);
      }
    }
    // This ordering counts the descendants, once for each path.
    drawing.Run({.layeringMethod = method, .orderingMethod = OrderingMethod::TwoPhase});
    EXPECT_EQ(drawing.engine.nodes.back()->layer, 2 * kDiamonds);
    // The count must stop at the largest value instead of wrapping round. One diamond gives its
    // top 4, as the bottom is counted twice, two give 12, and k give 4 * (2^k - 1), which passes
    // the range of int32_t at k = 30.
    EXPECT_EQ(drawing.engine.nodes.front()->descendants, std::numeric_limits<int32_t>::max());
  }
}

TEST(LayeredEngine, EveryOrderingUntanglesAPlanarGraph) {
  for (const OrderingMethod method :
       {OrderingMethod::MedianSweeps, OrderingMethod::Sifting, OrderingMethod::TwoPhase}) {
    EXPECT_EQ(Drawing(10, "a>f a>g b>e b>d c>g c>e f>j g>h e>h d>i").Run({.orderingMethod = method}).Crossings(), 0);
  }
}

TEST(LayeredEngine, AMedianOfAnEvenNumberLeansTowardTheCloserValues) {
  // In 1, 2, 3, 7 the middle values are 2 and 3, with spreads of 1 to the left and 4 to the right.
  // Each is weighted by the spread of the other side: (2 * 4 + 3 * 1) / 5 = 2.2. Where both
  // spreads are 0, as in 1, 1, 5, 5, the plain mean is left.
  const std::pair<std::vector<double>, double> cases[] = {
      {{7, 1, 3, 2}, 2.2}, {{9, 2}, 5.5}, {{5, 1, 4}, 4}, {{3}, 3}, {{1, 1, 5, 5}, 3}, {{1, 5, 5, 9}, 5},
  };
  for (auto [values, median] : cases) EXPECT_DOUBLE_EQ(layered::WeightedMedian(values), median);
}

// The first graph needs the exchanges after the median sweeps, and the second the second phase of the two-phase method.
TEST(LayeredEngine, EachOrderingFindsItsOwnOrderWithoutCrossings) {
  // The last two cases share one graph but expect different rows. Both are free of crossings, so
  // the rows pin down the way a method goes and not just its quality.
  const std::tuple<OrderingMethod, std::string, std::string> cases[] = {
      {OrderingMethod::MedianSweeps, "e>f d>f d>b a>f d>f f>c", "dae bf c"},
      {OrderingMethod::Sifting, "e>d b>f b>c a>d", "aeb dfc"},
      {OrderingMethod::TwoPhase, "e>d b>f b>c a>d", "eab dfc"},
  };
  for (const auto& [method, links, rows] : cases) {
    Drawing drawing(6, links);
    EXPECT_EQ(drawing.Run({.orderingMethod = method}).Rows(), rows);
    EXPECT_EQ(drawing.Crossings(), 0);
  }
}

TEST(LayeredEngine, TheLayerBelowASingleNodeStartsInTheOrderOfTheList) {
  // With equal keys there, d and e would stay in the order of the list, and cross.
  Drawing drawing(5, "a>b a>c b>e c>d");
  for (AlgTevNode* node : drawing.engine.nodes) node->SetDegrees();
  NodeList& byLayer = drawing.engine.nodesByLayer;
  // AssignLayers may run without RemoveCycles here because the graph has no cycle. The list must
  // be filled first, since Layers works on that very list and Rows reads the new order from it.
  byLayer.assign(drawing.engine.nodes);
  layered::InitialOrder(layered::Layers(byLayer, layered::AssignLayers(byLayer, {})));
  EXPECT_EQ(drawing.Rows(), "a bc ed");
}

TEST(LayeredEngine, EqualKeysEndWhereAnExchangeSortLeavesThem) {
  Random random(1);
  // Keys from a few values, so that many are equal; from many, so that most or all differ.
  for (int size = 2; size < 120; ++size) {
    const int values = size % 2 == 0 ? 1 + size / 4 : 100 * size;
    Drawing drawing(size);
    NodeList& nodes = drawing.engine.nodes;
    for (AlgTevNode* node : nodes) node->layerPosition = random.Below(values);
    NodeList expected = nodes;
    // This sort is not stable, and SortByKeys must reproduce that. With the keys 2, 2', 1 the
    // first 2 changes places with the 1, which leaves 1, 2', 2.
    for (int i = 0; i < size; ++i) {
      for (int j = i + 1; j < size; ++j) {
        if (expected[i]->layerPosition > expected[j]->layerPosition) std::swap(expected[i], expected[j]);
      }
    }
    layered::SortByKeys(nodes);
    EXPECT_THAT(nodes, testing::ElementsAreArray(expected));
  }
}

// A key that is no number equals none, itself included, and once stopped the walk over equal keys.
TEST(LayeredEngine, AKeyThatIsNoNumberEndsTheSortWithEveryNode_Mended) {
  Drawing drawing(4);
  NodeList& nodes = drawing.engine.nodes;
  const NodeList given = nodes;
  const std::array keys = {2.0, 1.0, 1.0, std::numeric_limits<double>::quiet_NaN()};
  for (size_t i = 0; i < keys.size(); ++i) nodes[i]->layerPosition = keys[i];
  layered::SortByKeys(nodes);
  EXPECT_THAT(nodes, testing::UnorderedElementsAreArray(given));
}

// The sort of the first order written out plainly: the items by key and then by place, and each run of equal keys
// (a key that is no number stands alone) turned as a queue, once for each item of an earlier run met on the way.
void SortByKeysPlainly(NodeList& nodes) {
  const auto keyOf = [](const AlgTevNode* node) { return node->layerPosition; };
  // Keys that are no number compare false both ways, so a list such as 2, no number, 1 passes for
  // sorted here and is left as it stands.
  if (std::ranges::is_sorted(nodes, {}, keyOf)) return;
  struct Entry {
    double key;
    int place;
    AlgTevNode* node;
  };
  std::vector<Entry> entries;
  for (AlgTevNode* node : nodes) entries.push_back({node->layerPosition, static_cast<int>(entries.size()), node});
  std::ranges::sort(
      entries, [](const Entry& a, const Entry& b) { return a.key < b.key || (a.key == b.key && a.place < b.place); });
  // Take the keys 2, 2', 1 at the places 0, 1, 2. The 1 forms the first run. In the run of twos
  // nothing earlier lies between places 0 and 1, but after 2' is queued the 1 at place 2 lies
  // between it and the end of the list, so the queue turns once and gives 2', 2. This is the order
  // the exchange sort leaves.
  for (size_t first = 0, end = 0; first < entries.size(); first = end) {
    for (end = first + 1; end < entries.size() && entries[end].key == entries[first].key;) ++end;
    std::deque<AlgTevNode*> queue;
    for (size_t i = first; i < end; ++i) {
      queue.push_back(entries[i].node);
      const int next = i + 1 < end ? entries[i + 1].place : std::ssize(nodes);
      const auto isPassed = [&](const Entry& earlier) {
        return earlier.place > entries[i].place && earlier.place < next;
      };
      for (auto turns = std::count_if(entries.begin(), entries.begin() + first, isPassed); turns > 0; --turns) {
        queue.push_back(queue.front());
        queue.pop_front();
      }
    }
    for (size_t i = first; i < end; ++i) nodes[i] = queue[i - first];
  }
}

TEST(LayeredEngine, TheSortOfTheFirstOrderIsThatOfItsStepsWrittenPlainly) {
  Random random(3);
  constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < 400; ++round) {
    // Wide enough now and then for the places to span several blocks of 64.
    const int size = 2 + random.Below(round % 4 == 0 ? 400 : 40);
    const int values = 1 + random.Below(round % 3 == 0 ? 4 * size : 1 + size / 3);
    Drawing drawing(size);
    NodeList& nodes = drawing.engine.nodes;
    for (AlgTevNode* node : nodes) {
      const int value = random.Below(values);
      // The value 0 goes in as -0.0, which equals 0 but has its sign bit set, so that a sort
      // working on the bits of the keys has to treat it properly.
      node->layerPosition = round % 5 == 1 && random.Below(8) == 0 ? kNoNumber : value == 0 ? -0.0 : value;
    }
    // Some rounds start sorted, to reach the early return. Rounds with keys that are no number are
    // left out, since std::ranges::sort needs keys with a consistent order. The copy below is
    // taken afterwards, so both sorts start from the same list.
    if (round % 7 == 2 && round % 5 != 1) std::ranges::sort(nodes, {}, &AlgTevNode::layerPosition);
    NodeList expected = nodes;
    SortByKeysPlainly(expected);
    layered::SortByKeys(nodes);
    ASSERT_THAT(nodes, testing::ElementsAreArray(expected)) << "round " << round;
  }
}

// The first order written out plainly: keys read through each node's links, and an exchange sort.
void InitialOrderThroughLinks(const layered::Layers& layers) {
  constexpr double kSpacing = 1e6;
  const auto spaceEvenly = [](layered::Layer layer, double step) {
    for (size_t i = 0; i < layer.size(); ++i) layer[i]->layerPosition = static_cast<double>(i + 1) * step;
  };
  const auto sumOfUpperKeys = [](const AlgTevNode* node) {
    double sum = 0;
    for (const AlgTevLink* link : node->inLinks) sum += link->from->layerPosition;
    return sum;
  };
  const auto barycenters = [&](layered::Layer layer) {
    for (AlgTevNode* node : layer) {
      // The keys are replaced in place, so within one round a layer already reads the new keys of
      // the layer above it but the old ones of the layer below. The order of the additions is part
      // of the result as well, because rounding can decide between nearly equal keys.
      double sum = sumOfUpperKeys(node);
      for (const AlgTevLink* link : node->outLinks) sum += link->to->layerPosition;
      const int linkCount = node->inLinks.size() + node->outLinks.size();
      node->layerPosition = linkCount > 0 ? sum / linkCount : 1e5;
    }
  };
  const auto sortAndSpace = [&](double step) {
    for (int layer = 0; layer < layers.Count(); ++layer) {
      const layered::Layer nodes = layers[layer];
      for (size_t i = 0; i < nodes.size(); ++i) {
        for (size_t j = i + 1; j < nodes.size(); ++j) {
          if (nodes[i]->layerPosition > nodes[j]->layerPosition) std::swap(nodes[i], nodes[j]);
        }
      }
      spaceEvenly(nodes, step);
    }
  };
  for (int layer = 0; layer < layers.Count(); ++layer) {
    // Below a single node all means would be the same, so these layers get distinct keys by their
    // order in the list instead.
    if (layer == 0 || layers[layer - 1].size() == 1) {
      spaceEvenly(layers[layer], kSpacing);
      continue;
    }
    for (AlgTevNode* node : layers[layer]) {
      node->layerPosition = node->inLinks.empty() ? kSpacing : sumOfUpperKeys(node) / node->inLinks.size();
    }
  }
  for (int round = 1; round <= 64; ++round) {
    for (int layer = 0; layer < layers.Count(); ++layer) barycenters(layers[layer]);
    if (round % 3 == 0) sortAndSpace(kSpacing);
  }
  // One last averaging, first of the even layers and then of the odd ones, which already see the
  // new keys. The sort after it uses a step of 1, so the nodes end at the places 1, 2, 3 and so
  // on.
  for (const int first : {0, 1}) {
    for (int layer = first; layer < layers.Count(); layer += 2) barycenters(layers[layer]);
  }
  sortAndSpace(1.0);
}

// Lays a random graph on its layers, the same for the same seed: trees, with many equal keys among leaves, and graphs
// with long and parallel links, some with a bundle so wide that it outnumbers the layers.
layered::Layers RandomLayers(Drawing& drawing, layered::DummyChains& chains, uint32_t seed) {
  Random random(seed);
  const int nodeCount = drawing.engine.nodes.size();
  for (int to = 1; to < nodeCount; ++to) {
    // Links run from a lower index to a higher one, so the graph has no cycle. Seeds divisible by
    // 3 give a tree, those with remainder 1 a tree with further links, and those with remainder 2
    // a tree in which about one node in eight lacks its link to a parent. The bundle of 80 links
    // is added independently of that, by the remainder of 7.
    if (seed % 3 != 2 || random.Below(8) > 0) drawing.Join(random.Below(to), to);
  }
  if (seed % 3 == 1) {
    for (int links = random.Below(nodeCount); links > 0; --links) {
      const int from = random.Below(nodeCount - 1);
      drawing.Join(from, from + 1 + random.Below(nodeCount - 1 - from));
    }
  }
  if (seed % 7 == 3) {
    for (int links = 0; links < 80; ++links) drawing.Join(0, 1);
  }
  for (AlgTevNode* node : drawing.engine.nodes) node->SetDegrees();
  layered::RemoveCycles(drawing.engine.nodes, {});
  const int layerCount = layered::AssignLayers(drawing.engine.nodes, {});
  NodeList& byLayer = drawing.engine.nodesByLayer;
  byLayer.assign(drawing.engine.nodes);
  chains.InsertDummyNodes(byLayer);
  int32_t scratch = 0;
  // Arbitrary but repeatable values: 0, 7, 3, 10, 6 and so on. InitialOrderThroughLinks never
  // writes order, so the comparison of that field shows whether InitialOrder leaves it as it was.
  for (AlgTevNode* node : byLayer) node->order = scratch++ * 7 % 11;
  return layered::Layers(byLayer, layerCount);
}

TEST(LayeredEngine, TheFirstOrderIsThatOfKeysReadThroughTheLinks) {
  for (uint32_t seed = 0; seed < 150; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int nodeCount = 2 + static_cast<int>(seed % 50) * (seed % 5 == 0 ? 8 : 1);
    Drawing flat(nodeCount);
    Drawing plain(nodeCount);
    layered::DummyChains flatChains;
    layered::DummyChains plainChains;
    // Each node, dummies too, by its index in the list before the order.
    const auto indices = [](const Drawing& drawing) {
      std::map<const AlgTevNode*, int> indices;
      for (const AlgTevNode* node : drawing.engine.nodesByLayer) indices.emplace(node, indices.size());
      return indices;
    };
    const layered::Layers flatLayers = RandomLayers(flat, flatChains, seed);
    const layered::Layers plainLayers = RandomLayers(plain, plainChains, seed);
    const std::map<const AlgTevNode*, int> flatIndices = indices(flat);
    const std::map<const AlgTevNode*, int> plainIndices = indices(plain);
    layered::InitialOrder(flatLayers);
    InitialOrderThroughLinks(plainLayers);
    ASSERT_EQ(flat.engine.nodesByLayer.size(), plain.engine.nodesByLayer.size());
    for (int i = 0; i < flat.engine.nodesByLayer.size(); ++i) {
      const AlgTevNode* got = flat.engine.nodesByLayer[i];
      const AlgTevNode* expected = plain.engine.nodesByLayer[i];
      EXPECT_EQ(flatIndices.at(got), plainIndices.at(expected)) << i;
      EXPECT_EQ(got->layerPosition, expected->layerPosition) << i;
      EXPECT_EQ(got->order, expected->order) << i;
    }
  }
}

// The median sweeps as they were first written: every key taken as the weighted median of the list of its neighbours'
// keys, however short.
void SweepsByMediansOfLists(const layered::Layers& layers, int maxPasses) {
  using layered::Side;
  using layered::Sweep;
  layered::LayerOrder order(layers, layered::ParallelLinks::CountEach);
  std::vector<double> keys;
  // LayerOrder deals in ids, which are indices into AllNodes, and keys is indexed by the same ids.
  // A node without neighbours on the side the sweep comes from keeps the key it has.
  for (const AlgTevNode* node : layers.AllNodes()) keys.push_back(node->layerPosition);
  const auto sweepLayers = [&](Sweep sweep) {
    for (const int layer : layers.SweptBy(sweep)) {
      for (const int id : order[layer]) {
        std::vector<double> values;
        for (const int neighbour : order.Neighbours(id, layered::SideBehind(sweep))) values.push_back(keys[neighbour]);
        if (!values.empty()) keys[id] = layered::WeightedMedian(values);
      }
      order.Rearrange(layer,
                      [&](std::span<int> ids) { std::ranges::stable_sort(ids, {}, [&](int id) { return keys[id]; }); });
      double shift = 0;
      double previous = 0;
      // Equal keys are spread so that later medians can tell the nodes apart, and the shift
      // carries on to the nodes after them: 2, 2, 3 becomes 2, 3, 4. A first key of 0 equals the
      // initial previous and becomes 1.
      for (const int id : order[layer]) {
        keys[id] += shift;
        if (keys[id] == previous) {
          ++keys[id];
          ++shift;
        }
        previous = keys[id];
      }
    }
    order.CountCrossings();
  };
  const auto exchangeInLayer = [&](int layer) {
    const std::span<const int> ids = order[layer];
    bool changed = false;
    for (int position = 0; position + 1 < std::ssize(ids) && order.CrossingsAt(layer) > 0; ++position) {
      if (order.CostOfPassing(ids[position], ids[position + 1]) >= 0) continue;
      // ids shows the order as it changes, so after the swap ids[position] is the node that came
      // from the right. Both keys become their places, counted from 1. The loop then moves on with
      // the node just moved right, which can travel further in the same pass.
      order.SwapWithNext(layer, position);
      keys[ids[position]] = position + 1;
      keys[ids[position + 1]] = position + 2;
      changed = true;
    }
    return changed;
  };
  for (int pass = 0; pass < maxPasses && order.FewestCrossings() > 0; ++pass) {
    sweepLayers(pass % 2 == 0 ? Sweep::Downward : Sweep::Upward);
    order.KeepIfBest();
    // What a swap gains depends on the order of the layers next to it, so a change makes those
    // worth another look, and the layer itself too. Swaps happen at a negative cost only, so the
    // crossings keep falling and the loop ends.
    std::vector<char> isUnsettled(layers.Count(), true);
    for (bool changed = true; changed;) {
      changed = false;
      for (int layer = 0; layer < layers.Count(); ++layer) {
        if (!std::exchange(isUnsettled[layer], false) || !exchangeInLayer(layer)) continue;
        changed = true;
        for (int near = std::max(layer - 1, 0); near <= std::min(layer + 1, layers.Count() - 1); ++near) {
          isUnsettled[near] = true;
        }
      }
    }
    order.KeepIfBest();
  }
  // A later sweep may make things worse, so the result is the best order kept after a sweep or
  // after its exchanges, not the last one.
  order.ApplyBest();
}

TEST(LayeredEngine, TheSweepsOrderAsMediansOfEveryListOfNeighboursWould) {
  for (uint32_t seed = 0; seed < 150; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int nodeCount = 2 + static_cast<int>(seed % 50) * (seed % 5 == 0 ? 8 : 1);
    const auto orderAfter = [&](const auto& sweeps) {
      Drawing drawing(nodeCount);
      layered::DummyChains chains;
      const layered::Layers layers = RandomLayers(drawing, chains, seed);
      // Places from the order of the list, so that the sweeps have crossings to work on.
      for (int layer = 0; layer < layers.Count(); ++layer) layered::SpaceEvenly(layers[layer], 1.0);
      // Each node, dummies too, by its index before the sweeps.
      std::map<const AlgTevNode*, int> indices;
      for (const AlgTevNode* node : layers.AllNodes()) indices.emplace(node, indices.size());
      sweeps(layers, 1 + static_cast<int>(seed % 4));
      std::vector<std::pair<int, double>> order;
      for (const AlgTevNode* node : layers.AllNodes()) order.emplace_back(indices.at(node), node->layerPosition);
      return order;
    };
    EXPECT_EQ(orderAfter(layered::ReduceCrossingsBySweeps), orderAfter(SweepsByMediansOfLists));
  }
}

// The places written out plainly: the turns by a stable sort, and the nearest settled nodes by a scan of the layer.
void PlaceLayerByScan(const layered::Layers& layers, int layer, layered::Side side, bool rightmostFirst,
                      int64_t leastPlace) {
  const layered::Layer nodes = layers[layer];
  const int behind = side == layered::Side::Upper ? layer - 1 : layer + 1;
  std::vector<int> turns(nodes.size());
  std::iota(turns.begin(), turns.end(), 0);
  if (rightmostFirst) std::ranges::reverse(turns);
  // The most links go first. A dummy ranks as if it had one link more than the layer behind has
  // nodes, which favours straight long links. The sort is stable, so equal nodes keep the
  // direction chosen above. The layer must have a neighbour on the given side.
  std::ranges::stable_sort(turns, std::greater(), [&](int index) {
    return layered::IsDummy(nodes[index]) ? layers[behind].size() + 1 : layered::LinksToward(nodes[index], side).size();
  });
  std::vector<bool> settled(nodes.size());
  std::vector<int64_t> offsets(nodes.size());
  for (const int index : turns) {
    int64_t least = leastPlace;
    for (int other = index - 1; other >= 0; --other) {
      if (settled[other]) {
        least = offsets[other];
        break;
      }
    }
    int64_t most = std::numeric_limits<int64_t>::max();
    for (int other = index + 1; other < std::ssize(nodes); ++other) {
      if (settled[other]) {
        most = offsets[other];
        break;
      }
    }
    // An offset is the place minus the index, and keeping offsets in ascending order leaves room
    // for the nodes between. If index 1 is settled at place 5, its offset is 4; index 3, drawn to
    // place 5, would have the offset 2, is raised to 4 and lands at 7, so place 6 stays free for
    // index 2.
    offsets[index] = std::clamp(layered::Barycenter(nodes[index], side) - index, least, most);
    settled[index] = true;
    nodes[index]->layerPosition = static_cast<double>(offsets[index] + index);
  }
}

TEST(LayeredEngine, PlacesAreThoseOfTheNearestSettledNodesFoundByAScan) {
  using layered::Sweep;
  const auto byScan = [](const layered::Layers& layers, Sweep sweep, bool rightmostFirst, int64_t leastPlace) {
    for (const int layer : layers.SweptBy(sweep)) {
      PlaceLayerByScan(layers, layer, layered::SideBehind(sweep), rightmostFirst, leastPlace);
    }
  };
  const auto byPriorityByScan = [&](const layered::Layers& layers) {
    for (const Sweep sweep : {Sweep::Downward, Sweep::Upward, Sweep::Downward}) byScan(layers, sweep, true, 1);
  };
  const auto simpleByScan = [&](const layered::Layers& layers) {
    constexpr int64_t kNoLeast = std::numeric_limits<int64_t>::min();
    // Both passes have no least place, so places may fall below 1 here, unlike in the priority
    // method. The pass after them visits the upper half again, with 5 layers those from 2 to 0, so
    // that there the children have the last word.
    byScan(layers, Sweep::Upward, false, kNoLeast);
    byScan(layers, Sweep::Downward, false, kNoLeast);
    for (const int layer : layers.SweptBy(Sweep::Upward)) {
      if (layer <= layers.Count() / 2) PlaceLayerByScan(layers, layer, layered::Side::Lower, false, kNoLeast);
    }
  };
  const auto simple = [](const layered::Layers& layers) { AssignPlacesSimple(layers, Sweep::Upward); };
  for (uint32_t seed = 0; seed < 150; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int nodeCount = 2 + static_cast<int>(seed % 50) * (seed % 5 == 0 ? 8 : 1);
    const auto placesAfter = [&](const auto& place) {
      Drawing drawing(nodeCount);
      layered::DummyChains chains;
      const layered::Layers layers = RandomLayers(drawing, chains, seed);
      // The places must exist beforehand, since the barycenters of the first pass read them from
      // the neighbouring layer.
      layered::InitialOrder(layers);
      place(layers);
      std::vector<double> places;
      for (const AlgTevNode* node : layers.AllNodes()) places.push_back(node->layerPosition);
      return places;
    };
    EXPECT_EQ(placesAfter(layered::AssignPlacesByPriority), placesAfter(byPriorityByScan));
    EXPECT_EQ(placesAfter(simple), placesAfter(simpleByScan));
  }
}

TEST(LayeredEngine, APositionCounterFindsItsPositionsByRank) {
  Random random(2);
  for (const size_t size : {1, 2, 7, 64, 100, 1000}) {
    layered::PositionCounter counter(size);
    std::set<size_t> added;
    while (added.size() < size) {
      const auto position = static_cast<size_t>(random.Below(static_cast<int>(size)));
      if (!added.insert(position).second) continue;
      counter.Add(position);
      int rank = 1;
      // The set is sorted, so walking it gives the expected position for rank 1, 2 and so on. All
      // ranks are asked again after each addition, which covers counters in every state from one
      // position to full.
      for (const size_t expected : added) EXPECT_EQ(counter.PositionOfRank(rank++), expected) << size;
    }
  }
}

// Each case is one step on layers whose nodes stand in the order of their letters, at the places 1, 2, 3 and so on.
TEST(LayeredEngine, NodesMoveTowardTheirNeighbours) {
  const auto placesAfter = [](int nodeCount, const std::string& links, auto step) {
    Drawing drawing(nodeCount, links);
    for (AlgTevNode* node : drawing.engine.nodes) node->SetDegrees();
    // A copy, so that the step can rearrange it while Each still reads the nodes in the order of
    // their letters.
    NodeList byLayer = drawing.engine.nodes;
    step(layered::Layers(byLayer, layered::AssignLayers(byLayer, {})));
    return drawing.Each(&AlgTevNode::layerPosition);
  };
  // b moves to 3, the mean of its children's places 2, 3 and 4.
  EXPECT_THAT(placesAfter(6, "a>c b>d b>e b>f", layered::AssignPlacesByPriority), ElementsAre(1, 3, 1, 2, 3, 4));
  const auto simple = [](const layered::Layers& layers) { AssignPlacesSimple(layers, layered::Sweep::Upward); };
  EXPECT_THAT(placesAfter(4, "a>b a>c a>d", simple), ElementsAre(3, 2, 3, 4));
  // b passes the childless c to get over its children, but not d, which has one of its own.
  const std::string family = "a>b a>c a>d b>e b>f b>g d>h";
  EXPECT_THAT(placesAfter(8, family, layered::SwapSingleParentNeighbours), ElementsAre(1, 2, 1, 3, 1, 2, 3, 4));
  // Here it passes a sibling with a single leaf too, and the leaf moves along.
  EXPECT_THAT(placesAfter(7, "a>b a>c b>d b>e b>f c>g", layered::SwapAlongSubtrees), ElementsAre(1, 2, 1, 2, 3, 4, 1));
}

// The sibling swaps that count descendants, written out plainly: one pair at a time, with the chains moved one place at
// a time and nothing to stop a scan that goes round in circles but the given number of steps. Answers whether every
// layer's scan came to its end.
bool SwapAlongSubtreesStepByStep(const layered::Layers& layers, int64_t stepsPerLayer) {
  const std::span<AlgTevNode*> nodes = layers.AllNodes();
  const auto placeOf = [](const AlgTevNode* node) { return static_cast<int64_t>(node->layerPosition); };
  const auto lowerBarycenter = [&](const AlgTevNode* node) {
    if (node->outLinks.empty()) return placeOf(node);
    int64_t sum = 0;
    for (const AlgTevLink* link : node->outLinks) sum += placeOf(link->to);
    return sum / static_cast<int64_t>(node->outLinks.size());
  };
  // Changes slot, order and place together, so that nodes[node->order] is the node itself; the
  // steps below rely on that.
  const auto exchange = [&](AlgTevNode* a, AlgTevNode* b) {
    std::swap(nodes[a->order], nodes[b->order]);
    std::swap(a->order, b->order);
    std::swap(a->layerPosition, b->layerPosition);
  };
  // Moves the chain of only children below the first node past the outermost children of the second, toward the side.
  const auto straighten = [&](AlgTevNode* chain, AlgTevNode* branch, int side) {
    // Goes down one layer at a time while the chain has a single child, comparing that child with
    // the outermost child of the branch. It stops where the chain already lies beyond. If both
    // lead to the same node, nothing moves there, but the walk goes on below it. Multiplying by
    // side lets one comparison serve both directions: with -1, further left counts as greater.
    while (chain->outLinks.size() == 1 && !branch->outLinks.empty()) {
      AlgTevNode* outermost = branch->outLinks.front()->to;
      for (const AlgTevLink* link : branch->outLinks) {
        if (placeOf(link->to) * side > placeOf(outermost) * side) outermost = link->to;
      }
      chain = chain->outLinks.front()->to;
      if (chain->layer != outermost->layer || placeOf(chain) * side > placeOf(outermost) * side) return;
      branch = outermost;
      const int layer = static_cast<int>(chain->layer);
      const int first = layers.StartOf(layer);
      const int end = first + static_cast<int>(layers[layer].size());
      if (placeOf(chain) * side == placeOf(outermost) * side) continue;
      while (placeOf(chain) * side <= placeOf(outermost) * side) {
        const int next = chain->order + side;
        if (next < first || next >= end) break;
        exchange(chain, nodes[next]);
      }
    }
  };

  // From the bottom up, because a node adds the counts of its children to its own. A child reached
  // by two links counts twice.
  for (int layer = layers.Count() - 1; layer >= 0; --layer) {
    for (int index = layers.StartOf(layer); index < layers.StartOf(layer) + std::ssize(layers[layer]); ++index) {
      AlgTevNode* node = nodes[index];
      node->order = index;
      for (const AlgTevLink* link : node->outLinks) node->descendants += link->to->descendants + 1;
    }
  }
  // A single leaf is not enough: it gives a count of 1, and the node still counts as one that can
  // be passed.
  const auto hasChildren = [](const AlgTevNode* node) { return node->descendants >= 2; };
  for (int layer = layers.Count() - 2; layer >= 0; --layer) {
    const int first = layers.StartOf(layer);
    const int last = first + static_cast<int>(layers[layer].size()) - 1;
    int64_t steps = 0;
    for (int a = first; a < last; ++steps) {
      // Moving the chains below changes the targets of the nodes above them, so two nodes can
      // trade places again and again. The limit is the one thing that ends such a scan.
      if (steps == stepsPerLayer) return false;
      AlgTevNode* left = nodes[a];
      AlgTevNode* right = nodes[a + 1];
      if (left->inDegree != 1) {
        ++a;
      } else if (right->inDegree != 1) {
        // The right node has several parents or none, so it cannot be the left one of a pair
        // either, and both are skipped.
        a += 2;
      } else if (left->inLinks.front()->from != right->inLinks.front()->from ||
                 hasChildren(left) == hasChildren(right)) {
        ++a;
      } else {
        AlgTevNode* mover = hasChildren(left) ? left : right;
        const int64_t target = lowerBarycenter(mover);
        const bool moves = mover == left ? target > placeOf(left) : placeOf(right) > target;
        if (!moves) {
          ++a;
          continue;
        }
        exchange(left, right);
        if (mover == left) {
          straighten(right, left, -1);
        } else {
          straighten(left, right, 1);
        }
        // If the target lies strictly between the two places, the mover is put right on it and is
        // done: with places 2 and 6 and a target of 4, it stands at 4. Otherwise the scan goes
        // back by one, so that the mover or the node it passed is compared with the neighbour now
        // to its left.
        if (placeOf(right) < target && target < placeOf(left)) {
          mover->layerPosition = static_cast<double>(target);
          ++a;
        } else {
          a = a == first ? a + 1 : a - 1;
        }
      }
    }
  }
  return true;
}

// The drawing as the two-phase ordering leaves it, dummies included.
layered::Layers OrderedByTwoPhase(Drawing& drawing, layered::DummyChains& chains, const LayeredSettings& settings,
                                  layered::Sweep leading) {
  NodeList& nodes = drawing.engine.nodes;
  for (AlgTevNode* node : nodes) node->SetDegrees();
  // The order of these steps is fixed: layers need a graph without cycles, dummies need the
  // layers, and Layers needs the list with the dummies in it. The two-phase ordering then starts
  // from the places that InitialOrder gives.
  layered::RemoveCycles(nodes, settings.cycleMethod);
  const int layerCount = layered::AssignLayers(nodes, settings);
  NodeList& byLayer = drawing.engine.nodesByLayer;
  byLayer.assign(nodes);
  chains.InsertDummyNodes(byLayer);
  const layered::Layers layers(byLayer, layerCount);
  layered::InitialOrder(layers);
  layered::ReduceCrossingsTwoPhase(layers, leading, settings);
  return layers;
}

// Runs both swaps on the same drawing, each from where the steps before left it. For each: whether it came to an end,
// and which node, by its index before, each place holds after it, and at what place.
template <class First, class Second>
auto OutcomesOf(const layered::Layers& layers, const First& first, const Second& second) {
  const std::span<AlgTevNode*> nodes = layers.AllNodes();
  const std::vector<AlgTevNode*> before(nodes.begin(), nodes.end());
  std::vector<std::tuple<double, int32_t, int32_t>> fields;
  std::map<const AlgTevNode*, int> indexBefore;
  for (AlgTevNode* node : before) {
    fields.emplace_back(node->layerPosition, node->order, node->descendants);
    indexBefore.emplace(node, indexBefore.size());
  }
  const auto outcome = [&](const auto& swaps) {
    // Each swap starts from the saved slots and fields, so the second does not see the work of the
    // first. It also makes the order in which the two calls below are evaluated, which the
    // language leaves open, irrelevant.
    std::ranges::copy(before, nodes.begin());
    for (size_t i = 0; i < before.size(); ++i) {
      std::tie(before[i]->layerPosition, before[i]->order, before[i]->descendants) = fields[i];
    }
    const bool ends = swaps(layers);
    std::vector<std::pair<int, double>> slots;
    for (const AlgTevNode* node : nodes) slots.emplace_back(indexBefore[node], node->layerPosition);
    return std::pair(ends, slots);
  };
  return std::pair(outcome(first), outcome(second));
}

// A scan that has not left its layer after this many steps is taken to go round in circles.
constexpr int64_t kStepsToGiveUp = 1'000'000;

TEST(LayeredEngine, ASubtreeScanEndsAsItWouldOrWhereItComesRound) {
  const auto bySteps = [](const layered::Layers& layers) {
    return SwapAlongSubtreesStepByStep(layers, kStepsToGiveUp);
  };
  const auto swapped = [](const layered::Layers& layers) {
    layered::SwapAlongSubtrees(layers);
    return true;
  };
  for (uint32_t seed = 0; seed < 1500; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // A tree with some further links, which may close cycles, and every method of the steps before.
    const int nodeCount = 20 + static_cast<int>(seed % 41);
    const auto build = [&](Drawing& drawing, layered::DummyChains& chains) {
      Random random(seed);
      for (int i = 1; i < nodeCount; ++i) drawing.Join(random.Below(i), i);
      for (int extra = random.Below(nodeCount / 3); extra > 0; --extra) {
        const int from = random.Below(nodeCount);
        drawing.Join(from, (from + 1 + random.Below(nodeCount - 1)) % nodeCount);
      }
      const LayeredSettings settings = {.cycleMethod = CycleMethod(seed % 3),
                                        .layeringMethod = LayeringMethod(seed / 3 % 3)};
      return OrderedByTwoPhase(drawing, chains, settings,
                               seed / 9 % 2 == 0 ? layered::Sweep::Downward : layered::Sweep::Upward);
    };
    Drawing drawing(nodeCount);
    layered::DummyChains chains;
    const auto [byTheSteps, outcome] = OutcomesOf(build(drawing, chains), bySteps, swapped);
    // Where the plain scan gives up there is no order to compare with; the test then asks no more
    // than that SwapAlongSubtrees returns.
    if (byTheSteps.first) {
      EXPECT_EQ(outcome.second, byTheSteps.second);
    }
  }
}

TEST(LayeredEngine, ABranchThatChasesItsOwnChildrenComesToRest_Mended) {
  const std::string links = "a>b a>c c>d c>e e>f c>g a>f b>d c>d";
  Drawing drawing(7, links);
  layered::DummyChains chains;
  const auto ends = [](const layered::Layers& layers) { return SwapAlongSubtreesStepByStep(layers, kStepsToGiveUp); };
  // Makes sure that this graph still sends the plain scan round in circles. If an earlier step
  // came to order it differently, the check below would pass without testing anything.
  EXPECT_FALSE(ends(OrderedByTwoPhase(drawing, chains, {}, layered::Sweep::Upward)));
  ExpectValid(Drawing(7, links).Run({.orderingMethod = OrderingMethod::TwoPhase}));
}

TEST(LayeredEngine, CrossingsBetweenVeryWideLayersNeedNoQuadraticMemory) {
  constexpr int kWidth = 50'000;
  Drawing drawing(2 + kWidth);
  for (int i = 0; i < kWidth; ++i) drawing.Join(i % 2, 2 + i);
  // Nodes 2 and 3 now hang on both upper nodes, which makes one crossing that no order can remove,
  // so the reduction cannot stop early at zero. A table for all pairs of the lower layer would
  // need 2.5 billion entries.
  for (const int shared : {2, 3}) drawing.Join(1 - shared % 2, shared);
  EXPECT_EQ(drawing.Run().engine.nodesByLayer.size(), 2 + kWidth);
}

}  // namespace
}  // namespace tevrin::test
