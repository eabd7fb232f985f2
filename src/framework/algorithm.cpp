#include "framework/algorithm.h"

#include "component/creation.h"

namespace tevrin {
namespace {

// Null for an extent that was not recorded.
HRESULT CopyExtent(const ComPtr<IExtentRect>& extent, ComPtr<IExtentRect>& copy) {
  copy = Query<IExtentRect>(Fetch(Query<IExtentSource>(extent), &IExtentSource::Clone));
  return extent && !copy ? E_FAIL : S_OK;
}

}  // namespace

TevrinAlgorithm::TevrinAlgorithm(IUnknown* outer, const AlgorithmInfo& info)
    : Implements(outer),
      heedContainers(info.heedContainers),
      info_(info),
      classIdText_(GuidToText(info.classId)),
      displayName_(LoadDisplayName(info.displayName)) {}

HRESULT TevrinAlgorithm::IsEnabledFor(ITevrinLayer* diagramLayer, VARIANT_BOOL* enabled) {
  RETURN_IF_FAILED(HandOut(false, enabled));
  if (!diagramLayer) return S_OK;
  return Guarded([&] {
    VARIANT_BOOL isEditable = VARIANT_FALSE;
    RETURN_IF_FAILED(diagramLayer->GetIsEditable(&isEditable));
    if (isEditable == VARIANT_FALSE) return S_OK;
    bool answer = true;
    RETURN_IF_FAILED(IsEnabledForEditable(diagramLayer, answer));
    return HandOut(answer, enabled);
  });
}

HRESULT TevrinAlgorithm::HasTwoNodes(ITevrinLayer* diagramLayer, bool& enabled) {
  bool inSelection = false;
  bool inDiagram = false;
  const HRESULT status = HasEnoughFeatures(diagramLayer, 2, ElementType::Node, inSelection, inDiagram);
  enabled = inSelection || inDiagram;
  return status;
}

HRESULT TevrinAlgorithm::PutDisplayName(BSTR name) {
  return Guarded([&] { return Store(displayName_, TextOf(name)); });
}

HRESULT TevrinAlgorithm::GetParameterSet(INamedValueSet** set) {
  RETURN_IF_FAILED(HandOut(nullptr, set));
  return Guarded([&] { return Parameters().WritePropertySet(set); });
}

HRESULT TevrinAlgorithm::PutParameterSet(INamedValueSet* set) {
  return Guarded([&] { return Parameters().ReadPropertySet(set); });
}

HRESULT TevrinAlgorithm::GetTouchedExtents(IExtentRect** before, IExtentRect** after) {
  if (!before || !after) return E_POINTER;
  *before = *after = nullptr;
  return Guarded([&] {
    ComPtr<IExtentRect> beforeCopy;
    ComPtr<IExtentRect> afterCopy;
    RETURN_IF_FAILED(CopyExtent(extentBefore, beforeCopy));
    RETURN_IF_FAILED(CopyExtent(extentAfter, afterCopy));
    beforeCopy.CopyTo(before);
    return afterCopy.CopyTo(after);
  });
}

HRESULT RaiseError(HRESULT code, const GUID& sourceInterface, const BString& text) {
  const auto errors = CreateObject<IErrorRaiser>(ErrorRaiserObject);
  return errors ? errors->Raise(code, sourceInterface, text.Get()) : code;
}

}  // namespace tevrin
