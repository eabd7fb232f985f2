// Every algorithm of the object table under cancels, failures, random input and great depth. The sweeps look for
// crashes, hangs and leaks, so they say most under the sanitizers.
//
// With TEVRIN_THOROUGH set in the environment, no step of a long sweep is passed over and thousands of random cases
// are run.
#include <cstdlib>

#include "host/services/json_records.h"
#include "host/services/json_value.h"
#include "support/allocation_faults.h"
#include "support/awkward_diagrams.h"
#include "support/host_faults.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

bool IsThorough() { return std::getenv("TEVRIN_THOROUGH") != nullptr; }

// Every one of the first steps, and then ever fewer.
long NextStep(long step) { return step + 1 + (IsThorough() ? 0 : step / 300); }

bool IsAmong(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::ranges::find(names, name) != names.end();
}

// These keep what they had done when a cancel comes.
bool WritesAsItGoes(std::string_view algorithm) {
  return IsAmong(algorithm, {"InitialPositions", "MarkCrossings", "PartialOverlappingLinks", "RestoreSavedPositions",
                             "SquareLinks"});
}

// A switch that makes a run refuse, or do next to nothing.
bool EndsTheRunEarly(std::string_view parameter) {
  return IsAmong(parameter, {"Use origin links", "Remove Mark", "Length is computed from the geometry"});
}

// Something for every algorithm to do: a ring with trees, links that share a course, a crossing, a link through a
// symbol, a loop, a container and a hidden link.
TestDiagram BusyVillage() {
  return Village([](TestDiagram& village) {
    village.AddLink("a", "b");
    village.AddLink("e", "f", {{41, 2}});
    village.AddLink("g", "g", {{6, 15}, {6, 11}});
    village.AddNode("h", {37, -6});
    village.AddNode("i", {45, 6});
    village.AddNode("j", {41.2, -6.1});
    village.AddLink("d", "h");
    village.AddLink("h", "i", {{37, 6}});
    village.AddLink("h", "i", {{45, -6}});
    village.AddLink("i", "j").displayed = false;
    village.diagram->AddContainer(u"k", {}, {&village["f"], &village["i"]});
    village.diagram->AddCrossMark(u"", village.Link(5), 0.25);
    for (size_t i = 0; i < village.diagram->Links().size(); ++i) {
      village.Link(i).SetAttribute(u"line", Variant(IsAmong(std::to_string(i), {"0", "1", "3", "5"}) ? 0 : int(i / 2)));
    }
    village.diagram->properties[u"AlgoRML_MinSegLenRatio"] = Variant(0.5);
    village.diagram->SavePositions();
    village["c"].position.y += 1;
  });
}

std::vector<uint32_t> ReferenceCounts(const TestDiagram& diagram) {
  std::vector<uint32_t> counts = {ReferenceCount(static_cast<ILayer*>(diagram.layer.Get())),
                                  ReferenceCount(static_cast<ITevrinDiagram*>(diagram.diagram.Get()))};
  for (const auto& node : diagram.diagram->Nodes()) counts.push_back(ReferenceCount(node->AsInterface()));
  for (const auto& link : diagram.diagram->Links()) {
    const auto carriesMark = [&](const auto& mark) { return mark->hostLink == link; };
    counts.push_back(ReferenceCount(link->AsInterface()) -
                     std::ranges::count_if(diagram.diagram->CrossMarks(), carriesMark));
  }
  return counts;
}

class FaultSweep : public testing::TestWithParam<std::string> {
 protected:
  // The defaults, and every switch the other way.
  std::vector<Settings> Variants() const {
    const Settings defaults = RequiredSettings(GetParam());
    Settings flipped = defaults;
    for (const auto& [name, value] : ParametersOf(MakeAlgorithm(GetParam()))) {
      if ((value.vt == VT_BOOL || value.vt == VT_I2) && !EndsTheRunEarly(Narrow(name))) {
        flipped.emplace_back(Narrow(name), !value.boolVal);
      }
    }
    return {defaults, flipped};
  }

  TestDiagram WithNeededSelection(TestDiagram diagram) const {
    if (GetParam() == "RotateTree") diagram.diagram->Nodes().front()->selected = true;
    // These two leave a diagram without a selection alone.
    const auto& features = diagram.diagram->Features();
    const bool isSelected =
        std::ranges::any_of(features, [](const host::Feature* feature) { return feature->selected; });
    if (IsAmong(GetParam(), {"BypassNode", "SquareLinks"}) && !isSelected) diagram.SelectAll();
    return diagram;
  }

  TestDiagram Subject() const { return WithNeededSelection(BusyVillage()); }

  // Disturbs one run at step 0, the next at step 1, and so on until a run ends before its step. After each, the diagram
  // is sound and free of the library, and the same object gives the result of a fresh one.
  using DisturbedRun = std::function<bool(long step, const TestDiagram&, const ComPtr<ITevrinAlgorithm>&)>;
  void Sweep(const DisturbedRun& disturbedRun) const {
    for (const Settings& settings : Variants()) {
      const TestDiagram undisturbed = Subject();
      ASSERT_EQ(undisturbed.Run(MakeAlgorithm(GetParam(), settings)), S_OK);
      bool wasDisturbed = true;
      for (long step = 0; wasDisturbed && !HasFailure(); step = NextStep(step)) {
        SCOPED_TRACE("step " + std::to_string(step) + " with " + std::to_string(settings.size()) + " settings");
        const auto algorithm = MakeAlgorithm(GetParam(), settings);
        const TestDiagram diagram = Subject();
        const std::vector<uint32_t> counts = ReferenceCounts(diagram);
        wasDisturbed = disturbedRun(step, diagram, algorithm);
        EXPECT_TRUE(diagram.State().IsFinite());
        EXPECT_EQ(ReferenceCounts(diagram), counts);

        const TestDiagram next = Subject();
        EXPECT_EQ(next.Run(algorithm), S_OK);
        EXPECT_TRUE(next.State() == undisturbed.State());
      }
    }
  }
};

TEST_P(FaultSweep, ACancelAtAnyPoll) {
  Sweep([](long step, const TestDiagram& diagram, const ComPtr<ITevrinAlgorithm>& algorithm) {
    const Snapshot before = diagram.State();
    const auto cancel = MakeObject<CancelAfter>(static_cast<int>(step));
    EXPECT_EQ(diagram.Run(algorithm, cancel.Get()), S_OK);
    EXPECT_EQ(ReferenceCount(cancel.Get()), 1);
    EXPECT_TRUE(!cancel->Fired() || WritesAsItGoes(GetParam()) || diagram.State() == before);
    return cancel->Fired();
  });
}

TEST_P(FaultSweep, AFailureOfAnyHostCall) {
  HostFaults faults(Subject());
  Sweep([&](long step, const TestDiagram& diagram, const ComPtr<ITevrinAlgorithm>& algorithm) {
    const bool failed = faults.FailCall(step, [&] { diagram.Run(algorithm); });
    EXPECT_TRUE(failed || step > 0) << "no host call was seen";
    return failed;
  });
}

TEST_P(FaultSweep, AFailureOfAnyAllocation) {
  Sweep([](long step, const TestDiagram& diagram, const ComPtr<ITevrinAlgorithm>& algorithm) {
    const FailAllocation fault(step);
    diagram.Run(algorithm);
    return fault.Fired();
  });
}

template <class Value>
Value Pick(Random& random, std::initializer_list<Value> values) {
  return values.begin()[random.Below(static_cast<int>(values.size()))];
}

// Half of them lie on a coarse grid, where points coincide and segments overlap.
TestDiagram RandomDiagram(Random& random) {
  const bool onGrid = random.Below(2) == 0;
  const double unit = Pick(random, {1.0, 1.0, 10.0, 1e-4, 1e4});
  const WKSPoint origin = Pick(random, {WKSPoint(), WKSPoint(), WKSPoint{5e5, -4e6}});
  const auto place = [&] {
    const WKSPoint at = random.Within(onGrid ? 3 : 20);
    return origin + (onGrid ? WKSPoint{std::round(at.x), std::round(at.y)} : at) * unit;
  };

  TestDiagram diagram;
  const int nodeCount = 1 + random.Below(12);
  for (int i = 0; i < nodeCount; ++i) {
    host::Node& node = diagram.AddNode(NodeName(i), place());
    node.size = Pick<std::optional<WKSPoint>>(random, {WKSPoint{1, 1} * unit, WKSPoint{4, 0.5} * unit, WKSPoint(), {}});
    node.isRoot = random.Below(8) == 0;
    node.isEnd = random.Below(8) == 0;
  }
  for (int i = random.Below(2 * nodeCount + 2); i > 0; --i) {
    Points vertices(Pick(random, {0, 0, 1, 2, 5}));
    std::ranges::generate(vertices, place);
    const std::string from = NodeName(random.Below(nodeCount));
    host::Link& link = diagram.AddLink(from, NodeName(random.Below(nodeCount)), vertices);
    link.flowDirection = static_cast<FlowDirection>(random.Below(3));
    for (const char16_t* field : {u"line", u"kind"}) {
      if (random.Below(6) > 0) link.SetAttribute(field, Variant(random.Below(3)));
    }
  }
  for (int i = Pick(random, {0, 0, 1, 3}); i > 0; --i) {
    std::vector<host::Feature*> contents = diagram.diagram->Features();
    std::erase_if(contents, [&](const host::Feature*) { return random.Below(5) > 0; });
    diagram.diagram->AddContainer(Widen("k" + std::to_string(i)), place(), contents,
                                  Pick(random, {ElementType::Node, ElementType::Drawing}));
  }
  const int selectOneIn = Pick(random, {1000, 1000, 10, 2});
  for (host::Feature* feature : diagram.diagram->Features()) {
    feature->displayed = random.Below(25) > 0;
    feature->selected = random.Below(selectOneIn) == 0;
  }
  return diagram;
}

// Most values stay as they are, so that most runs get past their first check.
Variant RandomValueLike(Random& random, const Variant& value) {
  if (value.vt == VT_BOOL || value.vt == VT_I2) return random.Below(3) > 0 ? value : Variant(!value.boolVal);
  if (random.Below(3) > 0) return value;
  if (value.vt == VT_I4) return Variant(Pick(random, {0, 1, 2, 3, 4, 7, 12, -1, INT32_MIN, INT32_MAX}));
  if (value.vt == VT_R8) return Variant(Pick(random, {0.0, 0.3, 1.0, 3.0, 90.0, -1.0, 1e-9, 1e9, 1e300, -1e300}));
  return Variant(Pick(random, {u"", u"line", u"kind", u"1", u"0;2", u"rectangle"}));
}

void PutRandomValues(Random& random, const ComPtr<ITevrinAlgorithm>& algorithm) {
  const auto json = Query<ITevrinJSONParameters>(algorithm);
  if (json && random.Below(2) == 0) {
    const auto list = Query<host::IJsonText>(Fetch(json, &ITevrinJSONParameters::WriteJSONParameters));
    host::Json records = host::Json::parse(list->ToText());
    for (host::Json& record : records)
      record["value"] = host::ToJson(RandomValueLike(random, host::ToVariant(record["value"])));
    ASSERT_EQ(json->ReadJSONParameters(host::JsonRecordList::FromText(records.dump()).Get()), S_OK);
  } else {
    Settings settings;
    for (const auto& [name, value] : ParametersOf(algorithm))
      settings.emplace_back(Narrow(name), RandomValueLike(random, value));
    ASSERT_EQ(algorithm->PutParameterSet(MakeSet(settings).Get()), S_OK);
  }
}

TEST_P(FaultSweep, RandomDiagramsSelectionsAndValues) {
  constexpr int kPatience = 100'000;
  for (uint32_t seed = 1; seed <= (IsThorough() ? 5'000 : 300) && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed);
    const TestDiagram diagram = WithNeededSelection(RandomDiagram(random));
    const auto algorithm = MakeAlgorithm(GetParam(), RequiredSettings(GetParam()));
    PutRandomValues(random, algorithm);
    const Snapshot before = diagram.State();
    const std::vector<uint32_t> counts = ReferenceCounts(diagram);

    // Whoever asks for two thousand million iterations must be able to stop them. Every other run ends by itself.
    const host::NamedValues parameters = ParametersOf(algorithm);
    const Variant* iterations = parameters.Find(u"Number of iterations");
    const bool isEndless = iterations && iterations->lVal == INT32_MAX;
    EXPECT_NE(diagram.Run(algorithm, isEndless ? MakeObject<CancelAfter>(kPatience).Get() : nullptr), E_OUTOFMEMORY);

    const Snapshot after = diagram.State();
    EXPECT_TRUE(after.IsFinite());
    EXPECT_EQ(after.positions.size(), before.positions.size());
    EXPECT_EQ(after.vertices.size(), before.vertices.size());
    EXPECT_EQ(ReferenceCounts(diagram), counts);
  }
}

TEST_P(FaultSweep, TwentyThousandNodesOnASmallStack) {
  const std::pair<std::string, TestDiagram (*)(int)> shapes[] = {
      {"chain", Chain}, {"ring", ClosedRing}, {"star", Star}};
  Settings settings = RequiredSettings(GetParam());
  if (GetParam() == "ForceDirected") settings.emplace_back("Number of iterations", IsThorough() ? 1 : 0);
  for (const auto& [shape, make] : shapes) {
    SCOPED_TRACE(shape);
    const TestDiagram diagram = WithNeededSelection(make(20'000));
    for (const auto& link : diagram.diagram->Links()) link->SetAttribute(u"line", Variant(1));
    HRESULT status = E_FAIL;
    OnSmallStack([&] { status = diagram.Run(MakeAlgorithm(GetParam(), settings)); });
    EXPECT_EQ(status, S_OK);
    EXPECT_TRUE(diagram.State().IsFinite());
  }
}

INSTANTIATE_TEST_SUITE_P(, FaultSweep, testing::ValuesIn(AlgorithmNames()), NameOfAlgorithm);

}  // namespace
}  // namespace tevrin::test
