/*
 * Drives algorithms through complete runs on a test host and checks what the host sees of them. A
 * test builds a small TestDiagram, calls Run and then reads the status, the refresh counters of
 * the layer and the calls made to the dataset's handlers. Where it needs code of its own in the
 * middle of a run, a Probe or InsideRun supplies the body. Angle normalisation is tested at the
 * end without a host.
 */
#include "framework/angles.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "support/probe.h"
#include "tevrinlib/shapes.h"

namespace tevrin::test {
namespace {

TEST(Execute, TellsTheHostAndRecordsBothExtents) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {4, 2}}}, "a>b");
  const auto algorithm = MakeAlgorithm("ForceDirected");
  std::vector<ITevrinAlgorithm*> told;
  diagram.diagram->diagramClass->dataset->onExecuted = [&](ITevrinAlgorithm* ran) { told.push_back(ran); };
  ASSERT_EQ(diagram.Run(algorithm), S_OK);

  EXPECT_THAT(told, testing::ElementsAre(algorithm.Get()));
  // Hosts store this text.
  EXPECT_EQ(Narrow(diagram.diagram->lastAlgorithm), "{A503807D-2381-8990-D69E-05AD9C751E82}");
  EXPECT_EQ(diagram.layer->relationRefreshCount, 1);
  EXPECT_EQ(diagram.layer->refreshCount, 1);
  // Both extents come from the starting positions, not from where the layout puts b. The first
  // spans the centres, and the second adds half a symbol of 1 by 1 on each side, so 4 and 2 become
  // 4.5 and 2.5.
  EXPECT_EQ(TouchedExtents(algorithm), std::pair(WKSEnvelope{0, 0, 4, 2}, WKSEnvelope{-0.5, -0.5, 4.5, 2.5}));

  // A handler that returns false calls the run off: the layer is not refreshed again, and the
  // extents of the earlier run are cleared.
  diagram.diagram->diagramClass->dataset->onExecuting = [](ITevrinAlgorithm*) { return false; };
  EXPECT_EQ(diagram.Run(algorithm), S_FALSE);
  EXPECT_EQ(diagram.layer->refreshCount, 1);
  EXPECT_EQ(TouchedExtents(algorithm), std::pair(WKSEnvelope(), WKSEnvelope()));
}

TEST(Execute, AFailedPreparationIsReportedAndTheRunStillEnds) {
  struct BlindLayer : host::Layer {
    using Layer::Layer;
    HRESULT OpenCursor(LayerFeatures /*which*/, ITevrinFeatureCursor** /*cursor*/) override { return E_NOTIMPL; }
  };
  for (const char* name : {"ForceDirected", "ReduceVertices", "InitialPositions"}) {
    TestDiagram diagram = Chain(3);
    diagram.layer = MakeObject<BlindLayer>(diagram.diagram);
    EXPECT_EQ(diagram.Run(MakeAlgorithm(name)), E_NOTIMPL);
    // A missing spatial reference is reported ahead of the cursor's E_NOTIMPL. Each failed run
    // still refreshes the layer, hence the 2 below.
    diagram.diagram->reference.Reset();
    EXPECT_EQ(diagram.Run(MakeAlgorithm(name)), E_FAIL);
    EXPECT_EQ(diagram.layer->refreshCount, 2);
  }
}

TEST(Execute, AnExceptionBecomesAStatusAndTheReferencesGoBack) {
  const TestDiagram diagram = Chain(3);
  diagram.diagram->nodeClass->reference = host::MakeSpatialReference();
  diagram.diagram->linkClass->reference = host::MakeSpatialReference();
  const auto cancel = MakeObject<CancelAfter>(100);
  const auto counts = [&] {
    return std::vector{ReferenceCount(cancel.Get()), ReferenceCount(diagram.diagram->nodeClass->reference.Get()),
                       ReferenceCount(diagram.diagram->linkClass->reference.Get()),
                       ReferenceCount(static_cast<ILayer*>(diagram.layer.Get())),
                       ReferenceCount(diagram[NodeName(0)].AsInterface())};
  };
  const auto before = counts();
  // A thrown string is no std::exception, so a handler for that class alone would let it through
  // to the host.
  const std::pair<std::exception_ptr, HRESULT> cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), E_OUTOFMEMORY},
      {std::make_exception_ptr("You do not own the buffer!"), E_FAIL}};
  for (const auto& [exception, status] : cases) {
    const auto probe = MakeObject<Probe>([&](Probe& self, const GatheredFeatures& features) -> HRESULT {
      LayoutGraph graph;
      // The graph is filled before the throw so that the exception unwinds through it. The probe
      // is still alive when the counts are compared, so it may not keep references either.
      self.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph);
      std::rethrow_exception(exception);
    });
    EXPECT_EQ(diagram.Run(probe, cancel.Get()), status);
    EXPECT_EQ(counts(), before);
  }
  EXPECT_EQ(diagram.layer->refreshCount, 2);
}

TEST(Execute, AServiceThatCannotBeMadeForWantOfMemoryDoesNotCutTheRunShort) {
  for (const GUID& service : {ErrorRaiserObject, RelationControllerObject}) {
    const ReplacedClass outOfMemory(service, []() -> ComPtr<IUnknown> { throw std::bad_alloc(); });
    const TestDiagram diagram({{"a", {0, 0}}, {"b", {4, 2}}}, "a>b");
    int told = 0;
    diagram.diagram->diagramClass->dataset->onExecuted = [&](ITevrinAlgorithm*) { ++told; };
    EXPECT_EQ(diagram.Run(MakeAlgorithm("ForceDirected")), S_OK);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(diagram.layer->refreshCount, 1);
    EXPECT_THAT(diagram.At("b"), testing::Not(IsAt(4, 2)));
  }
}

TEST(Execute, TheWorkingToleranceFollowsTheSpatialReference) {
  // A tolerance of 0.02 gives a tenth of itself, 0.002, even when the reference is marked
  // undefined.
  const std::pair<host::ReferenceSettings, double> cases[] = {
      {{.tolerance = 0.02}, 0.002},
      {{.tolerance = 0.02, .isUndefined = true}, 0.002},
      {{.kind = ReferenceKind::UncheckedTolerance}, 1e-5},
      {{.kind = ReferenceKind::NoTolerance, .isUndefined = true}, 1e-10}};
  for (const auto& [settings, expected] : cases) {
    double tolerance = 0;
    InsideRun(TestDiagram(settings), [&](Probe& probe, const GatheredFeatures&) { tolerance = probe.tolerance; });
    EXPECT_DOUBLE_EQ(tolerance, expected);
  }
}

TEST(Execute, ANodeLayoutIsEnabledForTwoNodesOfAnEditableLayer) {
  const auto algorithm = MakeAlgorithm("ForceDirected");
  const TestDiagram diagram = Chain(3);
  const auto isEnabled = [&] {
    // The start value 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, so an answer that
    // was not written fails both comparisons.
    VARIANT_BOOL enabled = 1;
    EXPECT_EQ(algorithm->IsEnabledFor(diagram.layer.Get(), &enabled), S_OK);
    return enabled;
  };
  EXPECT_EQ(isEnabled(), VARIANT_TRUE);
  diagram[NodeName(0)].selected = true;
  EXPECT_EQ(isEnabled(), VARIANT_FALSE);
  // The link makes up for the missing second node, because its ends count although only one node
  // is selected itself.
  diagram.Link(0).selected = true;
  EXPECT_EQ(isEnabled(), VARIANT_TRUE);
  diagram.layer->editable = false;
  EXPECT_EQ(isEnabled(), VARIANT_FALSE);
}

TEST(Angles, WholeTurnsComeOffWithoutALoop) {
  // A positive multiple of 360 stays 360, while zero and negative multiples give 0. Taking 360 off
  // 1e18 step by step would need about 2.8e15 rounds; the remainder is 280, and for -1e18 it is
  // 360 - 280 = 80.
  const std::pair<double, double> cases[] = {{0, 0},     {360, 360}, {540, 180},  {720, 360},
                                             {-90, 270}, {-720, 0},  {1e18, 280}, {-1e18, 80}};
  for (const auto& [degrees, expected] : cases) EXPECT_EQ(NormalizeDegrees(degrees), expected) << degrees;
}

}  // namespace
}  // namespace tevrin::test
