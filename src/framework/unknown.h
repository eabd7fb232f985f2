// The base of every component object of the library: reference counting, aggregation and interface queries.
//
// An object has one non-delegating unknown, which counts its references. Every other interface forwards the three
// IUnknown operations to the controlling unknown: the outer object when there is one, else the non-delegating one.
#pragma once

#include <atomic>

#include "component/com_ptr.h"

namespace tevrin {

// Live objects plus server locks. The module may be unloaded while there are none.
std::atomic<int32_t>& ModuleObjectCount();

struct IVEXOInternalUnknown {
  static constexpr uint32_t kFreeMemory = 1;

  virtual HRESULT InternalQueryInterface(const GUID& iid, void** out) = 0;
  virtual uint32_t InternalAddRef() = 0;
  virtual uint32_t InternalRelease() = 0;
  virtual std::u16string_view GetImplementationName() const = 0;
  virtual void DeleteThis(uint32_t flags) = 0;
  virtual HRESULT GetClassId(GUID* classId) = 0;
  virtual void OnFinalRelease() = 0;

 protected:
  ~IVEXOInternalUnknown() = default;
};

struct UnknownErrorBase {
  // Whether the object hands out ISupportErrorInfo.
  virtual bool SupportsErrorInfo(const GUID& /*iid*/) { return false; }
  virtual int32_t ErrorBaseReserved() { return 0; }

 protected:
  ~UnknownErrorBase() = default;
};

class Unknown : public IVEXOInternalUnknown, public UnknownErrorBase {
 public:
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

  IUnknown* NonDelegatingUnknown() { return &nonDelegating_; }

  // Answers IUnknown, and IClassID and ISupportErrorInfo with a new tear-off each time.
  HRESULT InternalQueryInterface(const GUID& iid, void** out) override;
  uint32_t InternalAddRef() final { return ++refCount_; }
  uint32_t InternalRelease() final;
  std::u16string_view GetImplementationName() const override { return u"Unknown"; }
  void DeleteThis(uint32_t flags) final;
  HRESULT GetClassId(GUID* /*classId*/) override { return S_OK; }
  void OnFinalRelease() override {}

 protected:
  // The count starts at 1. The outer unknown is null unless the object is aggregated, and is not counted.
  explicit Unknown(IUnknown* outer);
  virtual ~Unknown();

  IUnknown* const outerUnknown;

 private:
  class NonDelegating final : public IUnknown {
   public:
    explicit NonDelegating(Unknown& owner) : owner_(owner) {}

    HRESULT QueryInterface(const GUID& iid, void** out) override { return owner_.InternalQueryInterface(iid, out); }
    uint32_t AddRef() override { return owner_.InternalAddRef(); }
    uint32_t Release() override { return owner_.InternalRelease(); }

   private:
    Unknown& owner_;
  };

  NonDelegating nonDelegating_{*this};
  std::atomic<uint32_t> refCount_ = 1;
};

// Makes a component object, and answers the owner of its non-delegating unknown.
template <class T>
ComPtr<IUnknown> MakeComponent(IUnknown* outer = nullptr) {
  return ComPtr<IUnknown>::Adopt((new T(outer))->NonDelegatingUnknown());
}

// Adds interfaces to a component class: it answers them, and forwards their IUnknown operations.
template <class Base, class... Interfaces>
class Implements : public Base, public Interfaces... {
 public:
  template <class... Arguments>
  explicit Implements(IUnknown* outer, Arguments&&... arguments) : Base(outer, std::forward<Arguments>(arguments)...) {}

  HRESULT QueryInterface(const GUID& iid, void** out) override { return this->outerUnknown->QueryInterface(iid, out); }
  uint32_t AddRef() override { return this->outerUnknown->AddRef(); }
  uint32_t Release() override { return this->outerUnknown->Release(); }

  HRESULT InternalQueryInterface(const GUID& iid, void** out) override {
    void* found = nullptr;
    ((found = iid == Interfaces::kIid ? static_cast<Interfaces*>(this) : found), ...);
    if (!found || !out) return Base::InternalQueryInterface(iid, out);
    *out = found;
    AddRef();
    return S_OK;
  }
};

}  // namespace tevrin
