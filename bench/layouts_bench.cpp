// Times RunLayout of each algorithm on generated networks. Every run gets a fresh diagram, whose making is not timed.
#include <benchmark/benchmark.h>

#include <chrono>

#include "framework/algorithm.h"
#include "host/host_classes.h"
#include "support/algorithms.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

using MakeNetwork = TestDiagram (*)(int nodeCount);

TestDiagram Map(int nodeCount) { return MapNetwork(nodeCount, {.extraLinks = nodeCount / 10}); }
TestDiagram Tree(int nodeCount) { return RandomTree(nodeCount); }
TestDiagram WindingMap(int nodeCount) { return MapNetwork(nodeCount, {.verticesPerLink = 10}); }

// Every link has one horizontal and one vertical leg, and crosses about one other.
TestDiagram Elbows(int nodeCount) {
  TestDiagram map = MapNetwork(nodeCount, {.reach = 1.5});
  for (const auto& link : map.diagram->Links()) link->vertices = {{link->to->position.x, link->from->position.y}};
  return map;
}

// Every fifth node has a further link that passes some of its neighbours, whose symbols are large.
TestDiagram CrossedMap(int nodeCount) {
  TestDiagram map = Map(nodeCount);
  for (const auto& node : map.diagram->Nodes()) node->size = {3, 3};
  for (int i = 0; i + 4 < nodeCount; i += 5) map.AddLink(NodeName(i), NodeName(i + 4));
  return map;
}

// Every link lies on a twin.
TestDiagram DoubledMap(int nodeCount) {
  TestDiagram map = MapNetwork(nodeCount, {.verticesPerLink = 3});
  for (int i = 0; i < nodeCount - 1; ++i) {
    const host::Link& link = map.Link(i);
    map.AddLink(Narrow(link.from->name), Narrow(link.to->name), VerticesOf(link));
  }
  return map;
}

// So many links, each along three blocks of a street grid, where a block has about three of them.
TestDiagram Streets(int linkCount) {
  constexpr double kBlock = 20;
  const int side = static_cast<int>(std::sqrt(linkCount / 2));
  Random random(1);
  TestDiagram streets;
  for (int i = 0; i < linkCount; ++i) {
    Points route = {{kBlock * random.Below(side), kBlock * random.Below(side)}};
    const WKSPoint steps[] = {{random.Below(2) ? kBlock : -kBlock, 0}, {0, random.Below(2) ? kBlock : -kBlock}};
    while (route.size() < 4) route.push_back(route.back() + steps[random.Below(2)]);
    streets.AddPath(route);
  }
  return streets;
}

TestDiagram MeshedTree(int nodeCount) { return RandomTree(nodeCount, nodeCount / 10); }

// A ring of 100, and every further node hanging off any one before it.
TestDiagram RingWithTrees(int nodeCount) {
  constexpr int kRingSize = 100;
  Random random(1);
  TestDiagram network = ClosedRing(kRingSize);
  for (int i = kRingSize; i < nodeCount; ++i) {
    const std::string parent = NodeName(random.Below(i));
    network.AddNode(NodeName(i), network.At(parent) + random.Within(10));
    network.AddLink(parent, NodeName(i));
  }
  return network;
}

// For the tools that work on the selection alone.
template <MakeNetwork kNetwork>
TestDiagram AllSelected(int size) {
  TestDiagram network = kNetwork(size);
  network.SelectAll();
  return network;
}

// So many links from one hub.
TestDiagram Spokes(int linkCount) { return Star(linkCount + 1); }

// So many links between nodes anywhere, most of them long.
TestDiagram Tangle(int linkCount) { return RandomTree(linkCount + 1); }

TestDiagram MapWithRootSelected(int nodeCount) {
  TestDiagram map = Map(nodeCount);
  map[NodeName(0)].selected = true;
  return map;
}

// So many links in lines of 20 or 25: a main line, and sidings of all lengths that leave it on either side.
TestDiagram Yard(int linkCount) {
  const int perLine = linkCount <= 2'000 ? 20 : 25;
  Random random(1);
  TestDiagram yard;
  for (int line = 0; line < linkCount / perLine; ++line) {
    const double step = line == 0 ? 100 : random.Between(10, 80);
    WKSPoint at = {line == 0 ? 0 : 100.0 * random.Below(perLine / 2), 0};
    for (int i = 0; i < perLine; ++i) {
      const WKSPoint next = {at.x + step, (line % 2 ? 3.0 : -3.0) * line};
      yard.AddPath({std::exchange(at, next), next}).SetAttribute(u"line", Variant(line));
    }
  }
  return yard;
}

// Every link is a line of its own.
TestDiagram WithALinePerLink(TestDiagram network) {
  int line = 0;
  for (const auto& link : network.diagram->Links()) link->SetAttribute(u"line", Variant(line++));
  return network;
}

// So many one-link lines that meet at one node, or end to end.
TestDiagram Hub(int linkCount) { return WithALinePerLink(Star(linkCount + 1)); }
TestDiagram LineOfLines(int linkCount) { return WithALinePerLink(Chain(linkCount + 1)); }

struct Row {
  std::string algorithm;
  std::string networkName;
  MakeNetwork network;
  Settings settings = {};
  std::vector<int> sizes = {1'000, 10'000};
};

std::vector<Row> Rows() {
  return {
      {"AngleDirected", "map", Map},
      {"BypassNode", "crossed", AllSelected<CrossedMap>},
      {"CompactTree", "tree", Tree},
      {"CompactTree", "map", Map},
      {"Compression", "map", Map},
      {"ForceDirected", "map", Map},
      {"Grid", "map", Map},
      {"Grid", "crowded", Map, {{"Horizontal step", 20.0}, {"Vertical step", 20.0}}},
      {"InitialPositions", "winding", WindingMap},
      {"LinearDispatch", "map", Map},
      {"LinearDispatch", "winding", WindingMap},
      {"MainLineTree", "tree", Tree, {}, {1'000, 10'000, 100'000}},
      {"MainRing", "ring", RingWithTrees},
      {"MainRing", "map", Map},
      {"MarkCrossings", "elbows", Elbows},
      {"PartialOverlappingLinks", "streets", Streets},
      // All spokes overlap near the hub, and all links of the tree cross every which way.
      {"PartialOverlappingLinks", "star", Star, {{"Buffer width", 3.0}}, {500, 1'200}},
      {"PartialOverlappingLinks", "tree", Tree, {{"Buffer width", 3.0}}, {1'000}},
      {"Orthogonal", "meshed", MeshedTree},
      {"RadialTree", "tree", Tree, {}, {1'000, 10'000, 100'000}},
      {"ReduceVertices", "winding", WindingMap},
      {"RelativeMainLine", "yard", Yard, {{"Lines attribute name", u"line"}}, {1'000, 2'000, 10'000}},
      {"RelativeMainLine", "hub", Hub, {{"Lines attribute name", u"line"}}, {1'000, 20'000}},
      {"RelativeMainLine", "chain", LineOfLines, {{"Lines attribute name", u"line"}}, {1'000, 20'000}},
      {"RestoreSavedPositions", "winding", WindingMap},
      {"RotateNodesAlongLinks", "map", Map},
      {"RotateTree", "map", MapWithRootSelected},
      {"SeparateOverlappingLinks", "doubled", DoubledMap},
      {"SmartTree", "tree", Tree, {}, {1'000, 10'000, 100'000}},
      {"SpatialDispatch", "map", Map},
      {"SquareLinks", "map", AllSelected<Map>},
      {"SquareLinks", "winding", AllSelected<WindingMap>},
      {"SquareLinks", "star", AllSelected<Spokes>, {}, {1'000, 2'000}},
      {"SquareLinks", "tangle", AllSelected<Tangle>, {}, {2'000}},
  };
}

// What every layout pays: gathering, building the graph and writing it back.
class BareFrame final : public TevrinAlgorithm {
 public:
  explicit BareFrame(IUnknown* outer) : TevrinAlgorithm(outer, {u"BareFrame", {}, {}}) {}

 private:
  HRESULT Layout(const GatheredFeatures& features) override {
    LayoutGraph graph;
    RETURN_IF_FAILED(BuildLayoutGraph(features, Edges::Undirected, NodeOrder::ByName, graph));
    return FitAndApply(graph, VertexCleanUp::Off);
  }
};

// Not a run: the marks are kept up to date while the user drags one node to and fro.
void RemarkAfterAnEdit(benchmark::State& state) {
  const TestDiagram diagram = Elbows(10'000);
  const auto algorithm = MakeAlgorithm("MarkCrossings", {{"Interactive", true}});
  diagram.Run(algorithm);
  state.counters["marks"] = static_cast<double>(diagram.diagram->CrossMarks().size());
  host::Node& node = diagram[NodeName(5'050)];
  WKSPoint step = {3, 4};
  for ([[maybe_unused]] const auto edit : state) diagram.layer->MoveNode(node, node.position + (step = -step));
}
BENCHMARK(RemarkAfterAnEdit)->Name("MarkCrossings/edit/10000")->Unit(benchmark::kMillisecond);

void Register(const Row& row, const std::function<ComPtr<ITevrinAlgorithm>()>& makeAlgorithm) {
  const auto measure = [network = row.network, makeAlgorithm](benchmark::State& state) {
    for ([[maybe_unused]] const auto run : state) {
      const TestDiagram diagram = network(static_cast<int>(state.range(0)));
      const auto algorithm = makeAlgorithm();
      const auto start = std::chrono::steady_clock::now();
      const HRESULT status = diagram.Run(algorithm);
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (status != S_OK) throw std::runtime_error("the run failed with status " + std::to_string(status));
    }
  };
  auto* entry = benchmark::RegisterBenchmark((row.algorithm + '/' + row.networkName).c_str(), measure);
  // Left to itself, the harness would make thousands of diagrams to fill its time with the quickest runs.
  entry->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const int size : row.sizes) entry->Arg(size);
}

}  // namespace
}  // namespace tevrin::test

int main(int argc, char** argv) {
  using namespace tevrin;
  using namespace tevrin::test;

  benchmark::Initialize(&argc, argv);
  host::RegisterHostClasses();
  Register({"Frame", "map", Map, {}, {1'000, 10'000, 100'000}},
           [] { return Query<ITevrinAlgorithm>(MakeComponent<BareFrame>()); });
  for (const Row& row : Rows()) Register(row, [row] { return MakeAlgorithm(row.algorithm, row.settings); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
