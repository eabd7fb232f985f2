/*
 * Opens the library, looks up its four exports by name and keeps them as typed function pointers.
 * Each look-up that fails throws, so a finished object has all four. The library is closed through
 * the handle's deleter, which asks it first.
 */
#include "host/loaded_module.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tevrin::host {
namespace {

void* Checked(void* answer) {
  if (!answer) throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
  return answer;
}

template <class Function>
void Bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(Checked(dlsym(handle, name)));
}

}  // namespace

// RTLD_NOW makes unresolved symbols fail here and not at a later call. If a Bind throws, handle_
// is already built, so its deleter still runs.
LoadedModule::LoadedModule(const std::filesystem::path& file)
    : handle_(Checked(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))) {
  Bind(handle_.get(), "DllGetClassObject", getClassObject_);
  Bind(handle_.get(), "DllCanUnloadNow", canUnloadNow_);
  Bind(handle_.get(), "vexoDllRegisterServer", register_);
  Bind(handle_.get(), "vexoDllUnregisterServer", unregister_);
}

void LoadedModule::Unloader::operator()(void* handle) const {
  // Looked up afresh, since the deleter gets only the handle and also runs when the constructor
  // threw before canUnloadNow_ was set.
  const auto canUnloadNow = reinterpret_cast<decltype(&DllCanUnloadNow)>(dlsym(handle, "DllCanUnloadNow"));
  if (!canUnloadNow || canUnloadNow() == S_OK) dlclose(handle);
}

}  // namespace tevrin::host
