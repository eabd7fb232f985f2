// The dataset that diagrams belong to, and their diagram class.
#pragma once

#include <functional>

#include "component/object.h"
#include "interfaces/diagram.h"

namespace tevrin::host {

class Dataset : public Object<ITevrinDataset, IAlgorithmRunNotifier> {
 public:
  HRESULT NotifyExecuting(ILayer* layer, ITevrinAlgorithm* algorithm, VARIANT_BOOL* proceed) override;
  HRESULT NotifyExecuted(ILayer* layer, ITevrinAlgorithm* algorithm) override;

  // The host's own listeners. The first vetoes a run by answering false.
  std::function<bool(ITevrinAlgorithm*)> onExecuting;
  std::function<void(ITevrinAlgorithm*)> onExecuted;
};

class DiagramClass : public Object<ITevrinDiagramClass> {
 public:
  HRESULT GetDataset(ITevrinDataset** out) override { return dataset.CopyTo(out); }

  ComPtr<Dataset> dataset = MakeObject<Dataset>();
};

}  // namespace tevrin::host
