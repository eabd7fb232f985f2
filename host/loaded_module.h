// The library as a host loads it.
#pragma once

#include <filesystem>
#include <memory>

#include "component/com_ptr.h"
#include "tevrin/exports.h"

namespace tevrin::host {

class LoadedModule {
 public:
  // Throws std::runtime_error when the file is not the library.
  explicit LoadedModule(const std::filesystem::path& file);

  // Null for a class that the library does not have, or one that does not answer I.
  template <class I>
  ComPtr<I> Create(const GUID& classId) const {
    ComPtr<IClassFactory> factory;
    ComPtr<I> object;
    if (Succeeded(getClassObject_(classId, IClassFactory::kIid, factory.PutVoid()))) {
      factory->CreateInstance(nullptr, I::kIid, object.PutVoid());
    }
    return object;
  }

  HRESULT Register() const { return register_(); }
  HRESULT Unregister() const { return unregister_(); }
  HRESULT CanUnloadNow() const { return canUnloadNow_(); }

 private:
  // Leaves the module loaded while one of its objects lives.
  struct Unloader {
    void operator()(void* handle) const;
  };

  std::unique_ptr<void, Unloader> handle_;
  decltype(&DllGetClassObject) getClassObject_;
  decltype(&DllCanUnloadNow) canUnloadNow_;
  decltype(&vexoDllRegisterServer) register_;
  decltype(&vexoDllUnregisterServer) unregister_;
};

}  // namespace tevrin::host
