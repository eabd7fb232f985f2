#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::test {
namespace {

TEST(Positions, GoBackToTheSavedAndToTheInitialState) {
  const TestDiagram diagram = MapNetwork(9, {.verticesPerLink = 6});
  const Snapshot initial = diagram.State();
  diagram.Run(MakeAlgorithm("ReduceVertices"));
  diagram[NodeName(4)].position.x += 1;
  diagram.diagram->SavePositions();
  const Snapshot saved = diagram.State();
  diagram.Run(MakeAlgorithm("ForceDirected"));

  EXPECT_EQ(diagram.Run(MakeAlgorithm("RestoreSavedPositions")), S_OK);
  EXPECT_EQ(diagram.State(), saved);
  EXPECT_EQ(diagram.Run(MakeAlgorithm("InitialPositions")), S_OK);
  EXPECT_EQ(diagram.State(), initial);
}

TEST(Positions, OnlyTheSelectedFeaturesBeforeACancelGoBack) {
  const TestDiagram diagram({{"a", {1, 1}}, {"b", {2, 2}}, {"c", {3, 3}}});
  for (const auto& node : diagram.diagram->Nodes()) node->position = {};
  diagram["b"].selected = diagram["c"].selected = true;
  EXPECT_EQ(diagram.Run(MakeAlgorithm("InitialPositions"), MakeObject<CancelAfter>(1).Get()), S_OK);
  EXPECT_THAT(diagram.State().positions, ArePoints({{0, 0}, {2, 2}, {0, 0}}));
}

TEST(Positions, RestoringIsEnabledAsTheDiagramSays) {
  const TestDiagram diagram;
  for (const bool canRestore : {true, false}) {
    diagram.diagram->restoreEnabled = canRestore;
    VARIANT_BOOL enabled = 1;
    EXPECT_EQ(MakeAlgorithm("RestoreSavedPositions")->IsEnabledFor(diagram.layer.Get(), &enabled), S_OK);
    EXPECT_EQ(enabled, ToVariantBool(canRestore));
  }
}

}  // namespace
}  // namespace tevrin::test
