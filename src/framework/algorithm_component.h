// The component frame: what makes an algorithm a creatable class with an accessor interface of its own.
//
//   class TevrinAlgoGrid final : public AlgorithmWithParameters<ITevrinAlgoGrid> {
//    public:
//     static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoGrid", CLSID_TevrinAlgoGrid, DisplayName::Grid};
//     explicit TevrinAlgoGrid(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}
#pragma once

#include "framework/algorithm.h"

namespace tevrin {

// The accessor interface inherits the operations of ITevrinAlgorithm; here they are forwarded to the base.
template <class Accessor, class Base = TevrinAlgorithm>
class AlgorithmComponent : public Implements<Base, Accessor> {
 public:
  AlgorithmComponent(IUnknown* outer, const AlgorithmInfo& info) : Implements<Base, Accessor>(outer, info) {}

  HRESULT InternalQueryInterface(const GUID& iid, void** out) override {
    return Implements<Base, Accessor>::InternalQueryInterface(iid == ITevrinAlgorithm::kIid ? Accessor::kIid : iid,
                                                              out);
  }

  HRESULT IsEnabledFor(ITevrinLayer* target, VARIANT_BOOL* out) override { return Base::IsEnabledFor(target, out); }
  HRESULT GetHostFlag1(VARIANT_BOOL* flag) override { return Base::GetHostFlag1(flag); }
  HRESULT PutHostFlag1(VARIANT_BOOL flag) override { return Base::PutHostFlag1(flag); }
  HRESULT GetHostFlag2(VARIANT_BOOL* flag) override { return Base::GetHostFlag2(flag); }
  HRESULT PutHostFlag2(VARIANT_BOOL flag) override { return Base::PutHostFlag2(flag); }
  HRESULT GetHostObject(IUnknown** object) override { return Base::GetHostObject(object); }
  HRESULT PutHostObject(IUnknown* object) override { return Base::PutHostObject(object); }
  HRESULT GetDisplayName(BSTR* name) override { return Base::GetDisplayName(name); }
  HRESULT PutDisplayName(BSTR name) override { return Base::PutDisplayName(name); }
  HRESULT GetClassFlag1(VARIANT_BOOL* flag) override { return Base::GetClassFlag1(flag); }
  HRESULT GetClassFlag2(VARIANT_BOOL* flag) override { return Base::GetClassFlag2(flag); }
  HRESULT GetParameterSet(INamedValueSet** set) override { return Base::GetParameterSet(set); }
  HRESULT PutParameterSet(INamedValueSet* set) override { return Base::PutParameterSet(set); }
  HRESULT GetClassIdText(BSTR* text) override { return Base::GetClassIdText(text); }
  HRESULT RunLayout(ITevrinLayer* target, ICancelSignal* cancel) override { return Base::RunLayout(target, cancel); }
};

// An algorithm that also exchanges its parameter table as JSON: every class but the composite.
template <class Accessor, class Base = TevrinAlgorithm>
class AlgorithmWithParameters : public Implements<AlgorithmComponent<Accessor, Base>, ITevrinJSONParameters> {
 public:
  AlgorithmWithParameters(IUnknown* outer, const AlgorithmInfo& info)
      : Implements<AlgorithmComponent<Accessor, Base>, ITevrinJSONParameters>(outer, info) {}

  HRESULT WriteJSONParameters(IJsonRecordList** list) override {
    if (!list) return E_INVALIDARG;
    *list = nullptr;
    return Guarded([&] { return this->Parameters().WriteJson(list); });
  }

  HRESULT ReadJSONParameters(IJsonRecordList* list) override {
    return Guarded([&] { return this->Parameters().ReadJson(list); });
  }
};

}  // namespace tevrin
