// The owner of one reference to a component object.
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

#include "component/failure_record.h"
#include "component/unknown.h"

namespace tevrin {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference of its own; Adopt takes over the caller's.
  ComPtr(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(other.Detach()) {}
  template <class U>
  requires std::convertible_to<U*, T*> ComPtr(ComPtr<U> other) : object_(other.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  static ComPtr Adopt(T* object) {
    ComPtr owner;
    owner.object_ = object;
    return owner;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  friend bool operator==(const ComPtr&, const ComPtr&) = default;

  // Empties the pointer and lends it as an out-argument.
  T** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

  void Reset() {
    if (T* object = Detach()) object->Release();
  }

  // The body of a get operation for an object, which may be null.
  template <class I>
  HRESULT CopyTo(I** out) const {
    if (!out) return E_POINTER;
    *out = ComPtr(*this).Detach();
    return S_OK;
  }

 private:
  T* object_ = nullptr;
};

// The object's interface I; null when there is no object or it does not answer. Failures of the calls below are noted
// in the open FailureRecords. Both are always inline: made once for each instance, a query or get costs a call and, for
// Fetch, a call through a member pointer that the caller knows to be one fixed operation.
template <class I, class T>
[[gnu::always_inline]] inline ComPtr<I> Query(T* object) {
  void* answer = nullptr;
  if (!object || Failed(Noted(object->QueryInterface(I::kIid, &answer)))) return nullptr;
  return ComPtr<I>::Adopt(static_cast<I*>(answer));
}

template <class I, class T>
ComPtr<I> Query(const ComPtr<T>& object) {
  return Query<I>(object.Get());
}

// What a get operation hands out; null when there is no object or the operation fails. Such calls chain:
//   Fetch(Fetch(layer, &ITevrinLayer::GetDiagram), &ITevrinDiagram::GetDiagramClass)
template <class Pointer, class I, class Result>
[[gnu::always_inline]] inline ComPtr<Result> Fetch(const Pointer& object, HRESULT (I::*get)(Result**)) {
  ComPtr<Result> result;
  if (!object || Failed(Noted(((*object).*get)(result.Put())))) return nullptr;
  return result;
}

// Whether a yes-or-no operation succeeds and answers true. A missing object answers no.
template <class Pointer, class I>
bool Affirms(const Pointer& object, HRESULT (I::*ask)(VARIANT_BOOL*)) {
  VARIANT_BOOL answer = VARIANT_FALSE;
  return object && Succeeded(Noted(((*object).*ask)(&answer))) && IsTrue(answer);
}

// Two interface pointers belong to one object when their IUnknown answers are equal.
template <class A, class B>
bool IsSameObject(const A& a, const B& b) {
  return Query<IUnknown>(a) == Query<IUnknown>(b);
}

}  // namespace tevrin
