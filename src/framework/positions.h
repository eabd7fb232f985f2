// The two algorithms that undo layouts. They compute nothing: each gathered feature is asked to go back by itself. A
// cancel leaves the features before it moved.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/initial_positions.h"
#include "tevrin/algorithms/restore_saved_positions.h"

namespace tevrin {

using PositionOperation = HRESULT (ITevrinInMemoryFeature::*)();

// The features go back in gathering order: the others, the nodes, then the links.
void ApplyFeaturePositions(TevrinAlgorithm& algorithm, const GatheredFeatures& features, PositionOperation goBack);

template <class Accessor, PositionOperation kGoBack>
class PositionAlgorithm : public AlgorithmWithParameters<Accessor> {
 public:
  using AlgorithmWithParameters<Accessor>::AlgorithmWithParameters;

 private:
  HRESULT Gather(GatheredFeatures& features) override {
    return GetSelectedFeatures(this->layer.Get(), features.nodes, features.links, features.others);
  }

  HRESULT Layout(const GatheredFeatures& features) override {
    ApplyFeaturePositions(*this, features, kGoBack);
    return S_OK;
  }
};

class TevrinAlgoInitialPositions final
    : public PositionAlgorithm<ITevrinAlgoInitialPositions, &ITevrinInMemoryFeature::ResetToInitialPosition> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoInitialPositions", CLSID_TevrinAlgoInitialPositions,
                                          DisplayName::InitialPositions};

  explicit TevrinAlgoInitialPositions(IUnknown* outer) : PositionAlgorithm(outer, kInfo) {}
};

class TevrinAlgoRestoreSavedPositions final
    : public PositionAlgorithm<ITevrinAlgoRestoreSavedPositions, &ITevrinInMemoryFeature::RestoreSavedPosition> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoRestoreSavedPositions", CLSID_TevrinAlgoRestoreSavedPositions,
                                          DisplayName::RestoreSavedPositions};

  explicit TevrinAlgoRestoreSavedPositions(IUnknown* outer) : PositionAlgorithm(outer, kInfo) {}

 private:
  // Unless the diagram says that it has nothing to restore.
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override;
};

}  // namespace tevrin
