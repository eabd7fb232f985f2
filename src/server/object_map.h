// The object table: every class that the library can create. Lookup and registration walk it in its order.
#pragma once

#include <span>
#include <vector>

#include "component/com_ptr.h"

namespace tevrin {

enum class ThreadingModel { Apartment, Free, Both };

struct ObjectMapEntry {
  GUID classId;
  std::u16string_view className;
  ComPtr<IClassFactory> factory;
  std::vector<GUID> implementedCategories;
  ThreadingModel threadingModel = ThreadingModel::Apartment;
};

// The factories are made at the first call, and released when the module is unloaded.
std::span<const ObjectMapEntry> ObjectMap();

HRESULT GetServerClassObject(const GUID& classId, const GUID& iid, void** out);

}  // namespace tevrin
