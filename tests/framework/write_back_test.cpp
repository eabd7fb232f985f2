#include <random>
#include <tuple>

#include "host/services/error_service.h"
#include "support/algorithms.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "support/probe.h"
#include "tevrin/status_codes.h"

namespace tevrin::test {
namespace {

// Builds the graph, lets the test lay it out, and ends as a layout does.
HRESULT LayOut(const TestDiagram& diagram, bool absoluteUnits, const std::function<void(LayoutGraph&)>& layout) {
  return InsideRun(diagram, [&](Probe& probe, const GatheredFeatures& features) {
    probe.absoluteUnits = absoluteUnits;
    LayoutGraph graph;
    RETURN_IF_FAILED(probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph));
    layout(graph);
    return probe.FitAndApply(graph, VertexCleanUp::On);
  });
}

TestDiagram Diagonal() { return TestDiagram({{"a", {0, 0}}, {"b", {10, 10}}}, "a>b"); }

TEST(WriteBack, AReversedLinkIsCleanedAndWrittenInItsFeaturesDirectionAndReference) {
  const TestDiagram diagram = Diagonal();
  diagram.diagram->linkClass->reference = host::MakeSpatialReference({.scale = 2, .shift = {100, 0}});
  const auto layout = [](LayoutGraph& graph) {
    graph.links[0]->Reverse();
    graph.links[0]->vertices = {{10, 10}, {10, 8}, WKSPoint::Empty(), {10, 4}, {10, 4}, {0, 4}, {0, 0}};
  };
  ASSERT_EQ(LayOut(diagram, true, layout), S_OK);
  EXPECT_THAT(diagram.Link(0).vertices, ArePoints({{-50, 2}, {-45, 2}}));
}

TEST(WriteBack, NothingIsWrittenWhenACoordinateIsNotFiniteOrEverythingIsExcluded) {
  const std::pair<std::function<void(LayoutGraph&)>, HRESULT> cases[] = {
      {[](LayoutGraph& graph) { graph.nodes[1]->position.SetEmpty(); }, E_FAIL},
      {[](LayoutGraph& graph) {
         graph.links[0]->vertices = {{HUGE_VAL, 0}};
       },
       E_FAIL},
      {[](LayoutGraph& graph) { graph.nodes[0]->state = graph.nodes[1]->state = mark::kNotWrittenBack; }, S_OK}};
  for (const auto& [spoil, status] : cases) {
    const TestDiagram diagram = Diagonal();
    const auto layout = [&](LayoutGraph& graph) {
      graph.nodes[0]->position = {1, 1};
      spoil(graph);
    };
    EXPECT_EQ(LayOut(diagram, true, layout), status);
    EXPECT_EQ(diagram.State(), Diagonal().State());
  }
}

TEST(WriteBack, ARotationCountsOnlyWhereItIsWritten) {
  for (const bool rotates : {false, true}) {
    const TestDiagram diagram = Diagonal();
    diagram["a"].rotation = std::numeric_limits<double>::quiet_NaN();
    const HRESULT status = InsideRun(diagram, [&](Probe& probe, const GatheredFeatures& features) {
      probe.rotateNodeSymbols = rotates;
      LayoutGraph graph;
      RETURN_IF_FAILED(probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph));
      graph.nodes[1]->position = {10, 20};
      return probe.FitAndApply(graph, VertexCleanUp::Off);
    });
    EXPECT_EQ(status, rotates ? E_FAIL : S_OK);
    EXPECT_THAT(diagram.At("b"), rotates ? IsAt(10, 10) : IsAt(10, 20));
  }
}

// A loop that the layout does not draw keeps its shape beside its node, also through a fit, and stays where it is
// when its node does not move.
TEST(WriteBack, ASelfLoopFollowsItsNode_Mended) {
  const std::pair<bool, int32_t> cases[] = {{true, mark::kNone}, {false, mark::kNone}, {true, mark::kNotWrittenBack}};
  for (const auto& [absoluteUnits, nodeState] : cases) {
    TestDiagram diagram = Diagonal();
    diagram.AddLink("b", "b", {{10, 12}, {12, 12}});
    const auto layout = [&](LayoutGraph& graph) {
      graph.nodes[0]->position = {0, 10};
      graph.nodes[1]->position = {20, 10};
      graph.nodes[1]->state = nodeState;
    };
    ASSERT_EQ(LayOut(diagram, absoluteUnits, layout), S_OK);
    const WKSPoint moved = diagram.At("b") - WKSPoint{10, 10};
    EXPECT_THAT(diagram.Link(1).vertices, ArePoints({WKSPoint{10, 12} + moved, WKSPoint{12, 12} + moved}));
  }
}

// What a write-back leaves: its status, the diagram, and the extents before and after.
using Outcome = std::tuple<HRESULT, Snapshot, WKSEnvelope, WKSEnvelope>;

// Builds the graph, lets the test change it, and writes it back without cleaning vertices.
Outcome WrittenBack(const TestDiagram& diagram, bool absoluteUnits, const std::function<void(LayoutGraph&)>& layout) {
  const auto probe = MakeObject<Probe>([&](Probe& algorithm, const GatheredFeatures& features) {
    algorithm.absoluteUnits = absoluteUnits;
    LayoutGraph graph;
    RETURN_IF_FAILED(algorithm.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph));
    layout(graph);
    return algorithm.FitAndApply(graph, VertexCleanUp::Off);
  });
  const HRESULT status = diagram.Run(probe);
  const auto [before, after] = TouchedExtents(Query<ITevrinAlgorithm>(probe));
  return {status, diagram.State(), before, after};
}

// Nodes of several tables, with the map's own reference or others, and links to them.
TestDiagram OfSeveralTables(std::mt19937& random) {
  const auto referenceFor = [&](const ComPtr<ISpatialReference>& map) {
    const int pick = static_cast<int>(random() % 3);
    return pick == 0 ? map : host::MakeSpatialReference({.scale = 1.0 + 0.7 * pick, .shift = {0.3 * pick, -0.1}});
  };
  TestDiagram diagram({{"a", {0, 0}}, {"b", {10, 1}}, {"c", {20, 8}}, {"d", {21, -7}}}, "a>b b>c d>b");
  host::Diagram& host = *diagram.diagram;
  host.nodeClass->reference = referenceFor(host.reference);
  host.linkClass->reference = referenceFor(host.reference);
  for (int i = 0; i < 4; ++i) {
    host::Node& box = host.AddContainer(u"box" + Widen(std::to_string(i)), {5.0 * i, 6}, {});
    box.table->reference = referenceFor(host.reference);
    host.AddLink(u"to box" + Widen(std::to_string(i)), diagram[i % 2 == 0 ? "a" : "c"], box);
  }
  return diagram;
}

// The write-back asks a feature for its table again only where the graph builder found another table than the one
// asked about last, since a feature keeps its table. With every element moved a little and in any order, what it
// writes and what it measures must be what asking every feature again gives.
TEST(WriteBack, TakesEachFeaturesTableFromTheBuilder_DepartsFromAskingEveryFeatureAgain) {
  std::mt19937 random(11);
  for (int round = 0; round < 100; ++round) {
    const uint32_t seed = random();
    const auto run = [&](bool askAgain) {
      std::mt19937 chance(seed);
      const TestDiagram diagram = OfSeveralTables(chance);
      return WrittenBack(diagram, round % 2 == 0, [&](LayoutGraph& graph) {
        for (AlgTevNode* node : graph.nodes) {
          if (askAgain) node->featureTable = nullptr;
          node->position += {static_cast<double>(chance() % 5), static_cast<double>(chance() % 3)};
        }
        for (AlgTevLink* link : graph.links) {
          if (askAgain) link->featureTable = nullptr;
          if (chance() % 2 == 0) link->vertices = {{1.0 * (chance() % 7), 2}};
        }
        std::ranges::shuffle(graph.nodes, chance);
        std::ranges::shuffle(graph.links, chance);
      });
    };
    ASSERT_EQ(run(false), run(true)) << round;
  }
}

// A link's box after the run is known from its end nodes where those were written, and only the feature's own end
// nodes count, which the graph builder has read. The layout here joins links to other nodes, and to nodes that it
// does not write, and some feature ends are hidden, so not gathered, and stand only in the boxes of their links. The
// extents must be those that asking each link for its end nodes again gives.
TEST(WriteBack, TakesALinksOwnEndNodesFromTheBuilder_DepartsFromAskingEveryLinkAgain) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    const uint32_t seed = random();
    const auto run = [&](bool askAgain) {
      std::mt19937 chance(seed);
      TestDiagram diagram;
      // The hidden ones far from the others, where only a link's box can reach.
      for (int i = 0; i < 6; ++i) {
        const bool hidden = chance() % 4 == 0;
        diagram.AddNode(NodeName(i), {1.0 * (chance() % 40) + (hidden ? 100 : 0), 1.0 * (chance() % 40)}).displayed =
            !hidden;
      }
      for (int i = 0; i < 8; ++i) diagram.AddLink(NodeName(chance() % 6), NodeName(chance() % 6));
      return WrittenBack(diagram, true, [&](LayoutGraph& graph) {
        if (graph.nodes.empty()) return;
        const auto anyNode = [&] { return graph.nodes[static_cast<int>(chance() % graph.nodes.size())]; };
        for (AlgTevNode* node : graph.nodes) {
          node->position += {1.0 * (chance() % 9), 0};
          if (chance() % 5 == 0) node->state = mark::kNotWrittenBack;
        }
        for (AlgTevLink* link : graph.links) {
          if (askAgain) link->featureEnds.reset();
          link->state = mark::kNone;
          if (!link->from || chance() % 3 == 0) link->from = anyNode();
          if (!link->to || chance() % 3 == 0) link->to = anyNode();
          if (chance() % 2 == 0) link->vertices = {link->from->position + WKSPoint{1, 1}};
        }
      });
    };
    ASSERT_EQ(run(false), run(true)) << round;
  }
}

TEST(WriteBack, FailsForAPlaceThatATouchedReferenceCannotHold) {
  for (const auto table : {&host::Diagram::nodeClass, &host::Diagram::linkClass}) {
    const TestDiagram diagram = Diagonal();
    ((*diagram.diagram).*table)->reference = host::MakeSpatialReference({.reach = 50});
    EXPECT_EQ(LayOut(diagram, true, [](LayoutGraph& graph) { graph.nodes[0]->position = {60, 0}; }), E_FAIL);
  }
}

TEST(Fitting, KeepsTheFormerAreaAndCentreAndTheNewProportions) {
  const auto stretch = [](LayoutGraph& graph) {
    graph.nodes[0]->position = {100, 100};
    graph.nodes[1]->position = {120, 110};
    graph.links[0]->vertices = {{120, 100}};
  };
  const WKSPoint half = WKSPoint{2, 1} * (5 / std::sqrt(2));
  const TestDiagram free = Diagonal();
  free["a"].isRoot = true;
  ASSERT_EQ(LayOut(free, false, stretch), S_OK);
  EXPECT_THAT(free.State().positions, ArePoints({WKSPoint{5, 5} - half, WKSPoint{5, 5} + half}));
  EXPECT_THAT(free.Link(0).vertices, ArePoints({{5 + half.x, 5 - half.y}}));

  const TestDiagram anchored = Diagonal();
  anchored["a"].isRoot = anchored.Link(0).selected = true;
  ASSERT_EQ(LayOut(anchored, false, stretch), S_OK);
  EXPECT_THAT(anchored.State().positions, ArePoints({{0, 0}, half * 2}));
}

// A side no longer than the working tolerance counts as none: such a result spans the target along its length, on the
// target's centre line, and a point stays at the centre. The least size of a thin result's smaller side does not
// stretch its longer one beyond the target.
TEST(Fitting, AFlatResultLiesAlongTheMiddleOfTheFormerExtent_Mended) {
  struct Case {
    WKSPoint formerB;
    Points laidOut;
    Points fitted;
  };
  const Case cases[] = {
      {{10, 10}, {{100, 100}, {120, 100}}, {{0, 5}, {10, 5}}},
      {{10, 10}, {{100, 100}, {120, 100 + 1e-13}}, {{0, 5}, {10, 5}}},
      {{10, 10}, {{100, 100}, {100 + 1e-12, 130}}, {{5, 0}, {5, 10}}},
      {{10, 10}, {{100, 100}, {100, 100}}, {{5, 5}, {5, 5}}},
      {{10, 10}, {{0, 0}, {1000, 0.01}}, {{0, 4.7}, {10, 5.3}}},
  };
  for (const auto& [formerB, laidOut, fitted] : cases) {
    const TestDiagram diagram({{"a", {0, 0}}, {"b", formerB}}, "a>b");
    const auto layout = [&](LayoutGraph& graph) {
      graph.nodes[0]->position = laidOut[0];
      graph.nodes[1]->position = laidOut[1];
    };
    ASSERT_EQ(LayOut(diagram, false, layout), S_OK);
    EXPECT_THAT(diagram.State().positions, ArePoints(fitted)) << laidOut[1];
  }
}

TEST(Fitting, ACrampedExtentGetsRoomForItsElements) {
  const TestDiagram diagram({{"a", {7, 7}}, {"b", {7, 7}}}, "a>b");
  ASSERT_EQ(LayOut(diagram, false, [](LayoutGraph& graph) { graph.nodes[1]->position = {9, 9}; }), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{6.7, 6.7}, {7.3, 7.3}}));
}

TEST(ScaleWarning, NamesTheSmallestParameterThatWouldPass) {
  const TestDiagram diagram = Diagonal();
  diagram.diagram->linkClass->reference = host::MakeSpatialReference({.scale = 3, .tolerance = 0.1});
  const auto check = [&](double spacing, double scale) {
    return InsideRun(diagram, [&](Probe& probe, const GatheredFeatures& features) {
      LayoutGraph graph;
      probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph);
      return probe.ReportScaleWarning(spacing, scale);
    });
  };
  ASSERT_EQ(check(1.0, 2.0), kWarningSpacingTooSmall);
  EXPECT_EQ(Narrow(host::LastRaisedError()->text), "0.75000");
  EXPECT_EQ(check(1.6, 1.0), S_OK);
  EXPECT_FALSE(host::LastRaisedError());

  const ReplacedClass noErrorService(ErrorRaiserObject, nullptr);
  EXPECT_TRUE(Failed(check(1.0, 1.0)));
}

TEST(Attributes, ReadAsTextUnderTheirCodedNameOrFromTheRelatedObject) {
  const TestDiagram diagram = Diagonal();
  host::Link& link = diagram.Link(0);
  link.SetAttribute(u"track", Variant(100000.0));
  link.SetAttribute(u"kind", Variant(2));
  link.table->NameCode(u"kind", Variant(2), u"siding");
  link.table->FieldNamed(u"unset");
  link.relatedObject = MakeObject<host::RelatedObject>(diagram.diagram->nodeClass.Get());
  link.relatedObject->SetAttribute(u"owner", Variant(u"north"));

  const std::tuple<const char16_t*, RelatedFallback, std::string> cases[] = {
      {u"track", RelatedFallback::Off, "100000"}, {u"kind", RelatedFallback::Off, "siding"},
      {u"unset", RelatedFallback::On, "null"},    {u"owner", RelatedFallback::Off, "null"},
      {u"owner", RelatedFallback::On, "north"},   {u"nowhere", RelatedFallback::On, "null"}};
  for (const auto& [name, fallback, expected] : cases) {
    Variant value;
    EXPECT_EQ(ReadFeatureAttribute(&link, BString(name), value, fallback), S_OK);
    EXPECT_EQ(value.vt == VT_BSTR ? Narrow(TextOf(value.bstrVal)) : value.vt == VT_NULL ? "null" : "?", expected);
  }
}

}  // namespace
}  // namespace tevrin::test
