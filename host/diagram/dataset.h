// The dataset that diagrams belong to, and their diagram class.
#pragma once

#include <functional>
#include <optional>

#include "host/diagram/element_class.h"

namespace tevrin::host {

class Dataset : public Object<ITevrinDataset, IAlgorithmRunNotifier, IElementClassFinder> {
 public:
  // Null when there is none.
  ComPtr<ElementClass> ClassNamed(const String& name) const;

  HRESULT GetDesignMode(VARIANT_BOOL* out) override { return HandOut(isInDesignMode, out); }
  HRESULT PutDesignMode(VARIANT_BOOL isOn) override { return HandOut(IsTrue(isOn), &isInDesignMode); }
  HRESULT CreateElementClass(BSTR name, ElementType type, IElementClass** elementClass) override;
  HRESULT CommitDefinitionChange(DefinitionChange change, IUnknown* detail) override;
  HRESULT FindElementClass(BSTR name, IElementClass** out) override { return ClassNamed(TextOf(name)).CopyTo(out); }
  // Both reach the host's own listener first, and then the connected sinks.
  HRESULT NotifyExecuting(ILayer* layer, ITevrinAlgorithm* algorithm, VARIANT_BOOL* proceed) override;
  HRESULT NotifyExecuted(ILayer* layer, ITevrinAlgorithm* algorithm) override;

  // The first vetoes a run by answering false.
  std::function<bool(ITevrinAlgorithm*)> onExecuting;
  std::function<void(ITevrinAlgorithm*)> onExecuted;

  std::map<String, ComPtr<ElementClass>> namedClasses;
  bool isInDesignMode = false;
  // Definitions live in memory, so a commit only raises this.
  int definitionVersion = 0;
};

// It is also the template of its diagrams.
class DiagramClass : public Object<ITevrinDiagramClass, ITevrinDiagramTemplate, INamedObject> {
 public:
  // The place of a class in the template; none when it is not attached.
  std::optional<size_t> PlaceOf(IElementClass* elementClass) const;
  ElementClass& ClassAt(size_t place) const { return *classes_.at(place); }
  HRESULT OpenElementClasses(IEnumElementClass** classes) const;

  HRESULT GetDataset(ITevrinDataset** out) override { return dataset.CopyTo(out); }
  HRESULT HasElementClass(IElementClass* elementClass, VARIANT_BOOL* has) override {
    return HandOut(PlaceOf(elementClass).has_value(), has);
  }
  HRESULT AddElementClass(IElementClass* elementClass) override;
  HRESULT GetName(BSTR* out) override { return HandOutText(name, out); }

  String name = u"Network";
  ComPtr<Dataset> dataset = MakeObject<Dataset>();

 private:
  std::vector<ComPtr<ElementClass>> classes_;
};

}  // namespace tevrin::host
