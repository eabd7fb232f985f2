#include "host/services/error_service.h"
#include "support/matchers.h"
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
