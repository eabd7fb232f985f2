// A plain reference-counted object, for the objects that a host provides. It answers the listed interfaces and
// those that they derive from.
#pragma once

#include <atomic>
#include <tuple>
#include <type_traits>

#include "component/com_ptr.h"

namespace tevrin {

template <class... Interfaces>
class Object : public Interfaces... {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    return Answer(iid, out, [this](const GUID& asked) { return FindInterface(asked); });
  }

  // Final, so that the count that a query adds, and a call through the object's own type, need no look-up of the
  // operation.
  uint32_t AddRef() final { return ++refCount_; }

  // The IUnknown that every query for it answers, which is the object's identity.
  IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<First*>(this)); }

  uint32_t Release() final {
    const uint32_t remaining = --refCount_;
    return remaining != 0 ? remaining : DropLast();
  }

 protected:
  Object() = default;
  virtual ~Object() = default;

  // The body of every query, with the look-up of the interface. A class that overrides FindInterface and is asked
  // often may answer its queries with its own look-up named, which is then compiled into the query.
  template <class Find>
  [[gnu::always_inline]] HRESULT Answer(const GUID& iid, void** out, const Find& find) {
    if (!out) return E_POINTER;
    // Most questions for an interface that the object lacks end here, without a call or a comparison along the chains.
    *out = (kAnswered >> BitOf(iid) & 1U) != 0 ? find(iid) : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  // Called when the last reference is gone. An object that keeps itself for reuse calls Revive before handing itself
  // out again.
  virtual void Drop() { delete this; }
  void Revive() { refCount_ = 1; }

  // Overridden by an object whose interfaces depend on its state. It is asked only for an identifier whose bit the
  // object's set holds, so an override may answer fewer of the listed interfaces but no other.
  // Compiled into the look-ups that call it by name.
  [[gnu::always_inline]] virtual void* FindInterface(const GUID& iid) {
    // Every chain of interfaces ends in IUnknown, which the first interface answers, so it is compared once and not at
    // the end of each chain.
    if (iid == IUnknown::kIid) return Identity();
    void* found = nullptr;
    (void)((found = Match<Interfaces>(this, iid)) || ...);
    return found;
  }

 private:
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

  // One bit of 64 stands for each identifier, picked by its lowest bits; the object's set holds the bit of every
  // interface that it answers, the bases of each chain and IUnknown included.
  static constexpr unsigned BitOf(const GUID& iid) { return iid.data1 & 63U; }
  template <class I>
  static constexpr uint64_t BitsOfChain() {
    const uint64_t own = uint64_t{1} << BitOf(I::kIid);
    if constexpr (std::is_same_v<I, IUnknown>) {
      return own;
    } else {
      return own | BitsOfChain<typename I::BaseInterface>();
    }
  }
  static constexpr uint64_t kAnswered = (BitsOfChain<Interfaces>() | ...);

  template <class I>
  static void* Match(I* self, const GUID& iid) {
    if constexpr (std::is_same_v<I, IUnknown>) {
      return nullptr;
    } else {
      if (iid == I::kIid) return self;
      return Match<typename I::BaseInterface>(self, iid);
    }
  }

  // Out of line, so that a release that leaves the object alive, the common case, keeps no count across a call and
  // needs no register of its own.
  [[gnu::noinline]] uint32_t DropLast() {
    Drop();
    return 0;
  }

  std::atomic<uint32_t> refCount_ = 1;
};

// Makes an object whose count starts at 1.
template <class T, class... Arguments>
ComPtr<T> MakeObject(Arguments&&... arguments) {
  return ComPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

}  // namespace tevrin
