// The process-wide class table: the host enters the classes that it provides, and the library creates them by their
// identifiers.
#pragma once

#include <functional>

#include "component/object.h"

namespace tevrin {

constexpr uint32_t CLSCTX_ALL = 23;

// Makes one object and answers its own IUnknown, the one that a query for IUnknown gives; null when it cannot.
using ClassCreator = std::function<ComPtr<IUnknown>()>;

// Enters a class, or takes it out when the creator is empty. Answers the creator that the class had before.
ClassCreator RegisterClass(const GUID& classId, ClassCreator creator);

template <class T>
void RegisterClass(const GUID& classId) {
  RegisterClass(classId, [] { return Query<IUnknown>(MakeObject<T>()); });
}

// The classes of the table cannot be aggregated, and all of them live in the process whatever the context.
HRESULT BmCreateInstance(const GUID& classId, IUnknown* outer, uint32_t context, const GUID& iid, void** out) noexcept;

// Starts an object that needs starting. Every creation asks this, so it is written into each one.
inline HRESULT OleRun(IUnknown* object) {
  if (!object) return S_OK;
  void* answer = nullptr;
  // Nearly every object has nothing to start, and says so with a status that is no failure and needs no note.
  const HRESULT status = object->QueryInterface(IRunnableObject::kIid, &answer);
  if (status == E_NOINTERFACE || Failed(Noted(status)) || !answer) return S_OK;
  return ComPtr<IRunnableObject>::Adopt(static_cast<IRunnableObject*>(answer))->Run();
}

// Creates an object, starts it and queries it for I. Null when any step fails, but lack of memory throws
// std::bad_alloc: a run must end there, not go on as if the host had no such class.
template <class I>
ComPtr<I> CreateObject(const GUID& classId) {
  ComPtr<IUnknown> object;
  const HRESULT status = BmCreateInstance(classId, nullptr, CLSCTX_ALL, IUnknown::kIid, object.PutVoid());
  if (status == E_OUTOFMEMORY) throw std::bad_alloc();
  if (Failed(Noted(status)) || Failed(Noted(OleRun(object.Get())))) return nullptr;
  return Query<I>(object);
}

}  // namespace tevrin
