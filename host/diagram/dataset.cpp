/*
 * Keeps a dataset's element classes by name, lets a diagram class gather element classes in order,
 * and passes on word of each algorithm run. A run is announced first to the dataset's own
 * callback, if one is set, and then to every registered sink.
 */
#include "host/diagram/dataset.h"

#include "host/diagram/events.h"

namespace tevrin::host {
namespace {

// Walks its own copy of the list, so classes added to the diagram class meanwhile do not disturb
// it.
class ElementClassCursor final : public Object<IEnumElementClass> {
 public:
  explicit ElementClassCursor(std::vector<ComPtr<ElementClass>> classes) : classes_(std::move(classes)) {}

  HRESULT Next(IElementClass** elementClass) override {
    RETURN_IF_FAILED(HandOut(nullptr, elementClass));
    // At the end next_ stays put, so further calls keep answering S_FALSE until Reset.
    return next_ < classes_.size() ? classes_[next_++].CopyTo(elementClass) : S_FALSE;
  }

  HRESULT Reset() override { return HandOut(size_t{0}, &next_); }

 private:
  std::vector<ComPtr<ElementClass>> classes_;
  size_t next_ = 0;
};

}  // namespace

ComPtr<ElementClass> Dataset::ClassNamed(const String& name) const {
  const auto entry = namedClasses.find(name);
  return entry == namedClasses.end() ? nullptr : entry->second;
}

// Works only in design mode. A name already taken keeps its class, as emplace does not replace it,
// and the call returns E_INVALIDARG.
HRESULT Dataset::CreateElementClass(BSTR name, ElementType type, IElementClass** elementClass) {
  if (!isInDesignMode) return E_FAIL;
  const auto [entry, isNew] = namedClasses.emplace(TextOf(name), MakeObject<ElementClass>(type, nullptr));
  return isNew ? entry->second.CopyTo(elementClass) : E_INVALIDARG;
}

HRESULT Dataset::CommitDefinitionChange(DefinitionChange /*change*/, IUnknown* /*detail*/) {
  ++definitionVersion;
  return S_OK;
}

HRESULT Dataset::NotifyExecuting(ILayer* layer, ITevrinAlgorithm* algorithm, VARIANT_BOOL* proceed) {
  if (!proceed) return E_POINTER;
  // A veto only ever lowers the flag, so the caller must set it to true beforehand. The sinks are
  // still told after a veto, and receive the same flag.
  if (onExecuting && !onExecuting(algorithm)) *proceed = VARIANT_FALSE;
  for (const auto& sink : AlgorithmSinks()) sink->OnAlgorithmExecuting(layer, algorithm, proceed);
  return S_OK;
}

HRESULT Dataset::NotifyExecuted(ILayer* layer, ITevrinAlgorithm* algorithm) {
  if (onExecuted) onExecuted(algorithm);
  for (const auto& sink : AlgorithmSinks()) sink->OnAlgorithmExecuted(layer, algorithm);
  return S_OK;
}

std::optional<size_t> DiagramClass::PlaceOf(IElementClass* elementClass) const {
  for (size_t place = 0; place < classes_.size(); ++place) {
    if (classes_[place].Get() == elementClass) return place;
  }
  return std::nullopt;
}

HRESULT DiagramClass::OpenElementClasses(IEnumElementClass** classes) const {
  return MakeObject<ElementClassCursor>(classes_).CopyTo(classes);
}

// Null and classes of another implementation fail the cast. Adding a class again succeeds and
// changes nothing, so each keeps one place.
HRESULT DiagramClass::AddElementClass(IElementClass* elementClass) {
  auto* own = dynamic_cast<ElementClass*>(elementClass);
  if (!own) return E_INVALIDARG;
  if (!PlaceOf(own)) classes_.emplace_back(own);
  return S_OK;
}

}  // namespace tevrin::host
