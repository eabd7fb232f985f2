#include "framework/positions.h"

namespace tevrin {

void ApplyFeaturePositions(TevrinAlgorithm& algorithm, const OtherFeatures& features, PositionOperation goBack) {
  if (features.empty()) return;
  // The host wants these two held while its features go back.
  const auto diagram = Fetch(algorithm.layer, &ITevrinLayer::GetDiagram);
  const auto companion = Fetch(Query<IDiagramCompanion>(diagram), &IDiagramCompanion::GetCompanion);
  for (ITevrinInMemoryFeature* feature : algorithm.WhileRunning(features)) (feature->*goBack)();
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
