// Component categories, by which a host finds the classes of a kind. They are kept in the registry, as
// HKEY_CLASSES_ROOT\Component Categories\{category}\{class}.
#pragma once

#include <vector>

#include "component/unknown.h"

namespace tevrin {

inline constexpr GUID CLSID_StdComponentCategoriesMgr = GuidFromName("StdComponentCategoriesMgr");
inline constexpr GUID CATID_Programmable = GuidFromName("ProgrammableCategory");

struct ICatRegister : Interface<"ICatRegister"> {
  virtual HRESULT RegisterClassImplCategories(const GUID& classId, uint32_t count, const GUID* categories) = 0;
  // A class that is not listed counts as removed.
  virtual HRESULT UnRegisterClassImplCategories(const GUID& classId, uint32_t count, const GUID* categories) = 0;
};

// Enters the categories manager into the class table.
void RegisterCategoriesManager();

std::vector<GUID> ClassesOfCategory(const GUID& category);

}  // namespace tevrin
