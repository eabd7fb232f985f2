#include "framework/positions.h"

namespace tevrin {

void ApplyFeaturePositions(TevrinAlgorithm& algorithm, const GatheredFeatures& features, PositionOperation goBack) {
  if (features.others.empty() && features.nodes.empty() && features.links.empty()) return;
  // The host wants these two held while its features go back.
  const auto diagram = Fetch(algorithm.layer, &ITevrinLayer::GetDiagram);
  const auto companion = Fetch(Query<IDiagramCompanion>(diagram), &IDiagramCompanion::GetCompanion);
  // Once a poll has said stop, the lists after it are not entered either.
  const auto goBackAll = [&](const auto& list) {
    for (ITevrinInMemoryFeature* feature : algorithm.WhileRunning(list)) (feature->*goBack)();
  };
  goBackAll(features.others);
  goBackAll(features.nodes);
  goBackAll(features.links);
}

HRESULT TevrinAlgoRestoreSavedPositions::IsEnabledForEditable(ITevrinLayer* target, bool& enabled) {
  ComPtr<ITevrinDiagram> diagram;
  RETURN_IF_FAILED(target->GetDiagram(diagram.Put()));
  const auto options = Query<IDiagramOptions>(diagram);
  if (!options) return S_OK;
  VARIANT_BOOL canRestore = VARIANT_FALSE;
  RETURN_IF_FAILED(options->GetRestoreEnabled(&canRestore));
  enabled = canRestore != VARIANT_FALSE;
  return S_OK;
}

}  // namespace tevrin
