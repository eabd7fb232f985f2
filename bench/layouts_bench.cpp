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
TestDiagram WindingMap(int nodeCount) { return MapNetwork(nodeCount, {.verticesPerLink = 10}); }

struct Row {
  std::string algorithm;
  std::string networkName;
  MakeNetwork network;
  Settings settings = {};
  std::vector<int> sizes = {1'000, 10'000};
};

std::vector<Row> Rows() {
  return {
      {"Composite", "map", Map},
      {"ForceDirected", "map", Map},
      {"InitialPositions", "winding", WindingMap},
      {"ReduceVertices", "winding", WindingMap},
      {"RestoreSavedPositions", "winding", WindingMap},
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
  entry->UseManualTime()->Unit(benchmark::kMillisecond);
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
