// The class factory, one for each class. Factories do not count as live objects of the module.
#pragma once

#include "component/object.h"
#include "framework/unknown.h"

namespace tevrin {

template <class T>
class ClassFactory final : public Object<IClassFactory> {
 public:
  // An aggregated object hands out its non-delegating unknown, and nothing else.
  HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) override {
    RETURN_IF_FAILED(HandOut(nullptr, out));
    if (outer && iid != IUnknown::kIid) return CLASS_E_NOAGGREGATION;
    return Guarded([&] { return MakeComponent<T>(outer)->QueryInterface(iid, out); });
  }

  HRESULT LockServer(bool lock) override {
    ModuleObjectCount() += lock ? 1 : -1;
    return S_OK;
  }
};

}  // namespace tevrin
