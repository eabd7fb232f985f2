#include <set>
#include <sstream>

#include "hierarchical/engine/layered_steps.h"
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
    std::istringstream words(links);
    for (std::string word; words >> word;) Join(word[0] - 'a', word[2] - 'a');
  }

  void Join(int from, int to) {
    graph.links.push_back(graph.NewLink());
    graph.links.back()->Attach(engine.nodes[from], engine.nodes[to]);
  }

  Drawing& Run(const LayeredSettings& settings = {}) {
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

  // The pieces of all links, as (place, layer).
  std::vector<LinkSegment> Steps() const {
    std::vector<LinkSegment> steps;
    for (const AlgTevLink* link : graph.links) {
      WKSPoint previous = {link->from->layerPosition, link->from->layer};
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
  for (const auto& [start, end] : drawing.Steps()) EXPECT_EQ(end.y, start.y + 1);

  std::set<std::pair<double, double>> taken;
  int listedEnds = 0;
  for (const AlgTevNode* node : nodes) {
    EXPECT_TRUE(taken.insert(layerAndPlace(node)).second);
    listedEnds += node->inLinks.size() + node->outLinks.size();
  }
  EXPECT_EQ(listedEnds, 2 * drawing.graph.links.size());
  for (AlgTevLink* link : drawing.graph.links) {
    EXPECT_THAT(link->from->outLinks, testing::Contains(link));
    EXPECT_THAT(link->to->inLinks, testing::Contains(link));
    for (const WKSPoint vertex : link->vertices) EXPECT_TRUE(taken.emplace(vertex.y, vertex.x).second);
  }
}

TEST(LayeredEngine, EveryCombinationOfMethodsDrawsGraphsWithCyclesAndParallelLinks) {
  for (int code = 0; code < 3 * 3 * 3 * 2; ++code) {
    for (uint32_t seed = 0; seed < 60; ++seed) {
      SCOPED_TRACE(testing::Message() << "methods " << code << ", seed " << seed);
      Random random(seed);
      const int nodeCount = 2 + random.Below(12);
      Drawing drawing(nodeCount);
      for (int links = random.Below(3 * nodeCount); links > 0; --links) {
        const int from = random.Below(nodeCount);
        drawing.Join(from, (from + 1 + random.Below(nodeCount - 1)) % nodeCount);
      }
      ExpectValid(drawing.Run({CycleMethod(code % 3), LayeringMethod(code / 3 % 3), OrderingMethod(code / 9 % 3),
                               CoordinateMethod(code / 27), /*widthFactor=*/seed % 2 == 0 ? 1000 : 1}));
      ASSERT_FALSE(HasFailure());
    }
  }
}

TEST(LayeredEngine, ACycleIsOpenedAndItsLongLinkGetsALaneOfItsOwn) {
  Drawing triangle(3, "a>b b>c c>a");
  EXPECT_THAT(triangle.Run().Each(&AlgTevNode::layer), ElementsAre(0, 1, 2));
  EXPECT_THAT(triangle.Each(&AlgTevNode::layerPosition), ElementsAre(1, 1, 1));
  EXPECT_TRUE(triangle.graph.links[2]->flag);
  EXPECT_THAT(triangle.graph.links[2]->vertices, ElementsAre(IsAt(2, 1)));
}

TEST(LayeredEngine, HalvingNumbersEveryNodeOnce) {
  Drawing drawing(4, "a>b b>a b>c b>d");
  for (AlgTevNode* node : drawing.engine.nodes) node->SetDegrees();
  layered::RemoveCycles(drawing.engine.nodes, CycleMethod::Halving);
  std::vector<int> numbers;
  for (const AlgTevNode* node : drawing.engine.nodes) numbers.push_back(node->order);
  EXPECT_THAT(numbers, ElementsAre(4, 3, 2, 1));
  ExpectValid(drawing.Run());
}

TEST(LayeredEngine, BoundedLayersFillFromTheSinksUpToTheirWidth) {
  EXPECT_THAT(Drawing(4, "a>b b>c a>d").Run().Each(&AlgTevNode::layer), ElementsAre(0, 1, 2, 1));
  const LayeredSettings narrow = {.layeringMethod = LayeringMethod::WidthBounded, .widthFactor = 1};
  EXPECT_THAT(Drawing(6, "a>b a>c a>d a>e a>f").Run(narrow).Each(&AlgTevNode::layer), ElementsAre(0, 2, 2, 2, 1, 1));
}

TEST(LayeredEngine, AChainOfDiamondsIsNotWalkedPathByPath) {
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
    EXPECT_EQ(drawing.engine.nodes.front()->descendants, std::numeric_limits<int32_t>::max());
  }
}

TEST(LayeredEngine, EveryOrderingUntanglesAPlanarGraph) {
  for (const OrderingMethod method :
       {OrderingMethod::MedianSweeps, OrderingMethod::Sifting, OrderingMethod::TwoPhase}) {
    EXPECT_EQ(Drawing(10, "a>f a>g b>e b>d c>g c>e f>j g>h e>h d>i").Run({.orderingMethod = method}).Crossings(), 0);
  }
}

TEST(LayeredEngine, EqualKeysEndWhereAnExchangeSortLeavesThem) {
  Random random(1);
  for (int size = 2; size < 60; ++size) {
    Drawing drawing(size);
    NodeList& nodes = drawing.engine.nodes;
    for (AlgTevNode* node : nodes) node->layerPosition = random.Below(1 + size / 4);
    NodeList expected = nodes;
    for (int i = 0; i < size; ++i) {
      for (int j = i + 1; j < size; ++j) {
        if (expected[i]->layerPosition > expected[j]->layerPosition) std::swap(expected[i], expected[j]);
      }
    }
    layered::SortByKeys(nodes);
    EXPECT_THAT(nodes, testing::ElementsAreArray(expected));
  }
}

// Each case is one step on layers whose nodes stand in the order of their letters, at the places 1, 2, 3 and so on.
TEST(LayeredEngine, NodesMoveTowardTheirNeighbours) {
  const auto placesAfter = [](int nodeCount, const std::string& links, auto step) {
    Drawing drawing(nodeCount, links);
    for (AlgTevNode* node : drawing.engine.nodes) node->SetDegrees();
    NodeList byLayer = drawing.engine.nodes;
    step(layered::Layers(byLayer, layered::AssignLayers(byLayer, {})));
    return drawing.Each(&AlgTevNode::layerPosition);
  };
  EXPECT_THAT(placesAfter(6, "a>c b>d b>e b>f", layered::AssignPlacesByPriority), ElementsAre(1, 3, 1, 2, 3, 4));
  const auto simple = [](const layered::Layers& layers) { AssignPlacesSimple(layers, layered::Sweep::Upward); };
  EXPECT_THAT(placesAfter(4, "a>b a>c a>d", simple), ElementsAre(3, 2, 3, 4));
  // b passes the childless c to get over its children, but not d, which has one of its own.
  const std::string family = "a>b a>c a>d b>e b>f b>g d>h";
  EXPECT_THAT(placesAfter(8, family, layered::SwapSingleParentNeighbours), ElementsAre(1, 2, 1, 3, 1, 2, 3, 4));
  // Here it passes a sibling with a single leaf too, and the leaf moves along.
  EXPECT_THAT(placesAfter(7, "a>b a>c b>d b>e b>f c>g", layered::SwapAlongSubtrees), ElementsAre(1, 2, 1, 2, 3, 4, 1));
}

TEST(LayeredEngine, ABranchThatChasesItsOwnChildrenComesToRest) {
  ExpectValid(Drawing(7, "a>b a>c c>d c>e e>f c>g a>f b>d c>d").Run({.orderingMethod = OrderingMethod::TwoPhase}));
}

TEST(LayeredEngine, CrossingsBetweenVeryWideLayersNeedNoQuadraticMemory) {
  constexpr int kWidth = 50'000;
  Drawing drawing(2 + kWidth);
  for (int i = 0; i < kWidth; ++i) drawing.Join(i % 2, 2 + i);
  for (const int shared : {2, 3}) drawing.Join(1 - shared % 2, shared);
  EXPECT_EQ(drawing.Run().engine.nodesByLayer.size(), 2 + kWidth);
}

}  // namespace
}  // namespace tevrin::test
