/*
 * Records which classes belong to a category as registry keys, where the presence of a class's key
 * is the whole entry. The manager creates and deletes these keys, and ClassesOfCategory lists
 * them; both build their paths with PathOf, so its layout must stay the same for writing and
 * reading.
 */
#include "component/categories.h"

#include <span>

#include "component/creation.h"
#include "component/registry.h"

namespace tevrin {
namespace {

std::u16string PathOf(const GUID& category) { return u"Component Categories\\" + GuidToText(category); }

std::u16string PathOf(const GUID& category, const GUID& classId) {
  return PathOf(category) + u'\\' + GuidToText(classId);
}

class CategoriesManager final : public Object<ICatRegister> {
 public:
  HRESULT RegisterClassImplCategories(const GUID& classId, uint32_t count, const GUID* categories) override {
    for (const GUID& category : std::span(categories, count)) {
      // The first failure ends the call, and the categories entered before it stay entered.
      if (!root_.Create(PathOf(category, classId), KEY_WRITE)) return E_FAIL;
    }
    return S_OK;
  }

  HRESULT UnRegisterClassImplCategories(const GUID& classId, uint32_t count, const GUID* categories) override {
    for (const GUID& category : std::span(categories, count)) {
      const std::u16string path = PathOf(category, classId);
      // Delete is tried only on a key that opens, which lets a class that is not listed pass as
      // success.
      if (root_.Open(path, KEY_READ) && !root_.Delete(path)) return E_FAIL;
    }
    return S_OK;
  }

 private:
  const RegistryKey root_ = RegistryKey::ClassesRoot();
};

}  // namespace

void RegisterCategoriesManager() { RegisterClass<CategoriesManager>(CLSID_StdComponentCategoriesMgr); }

std::vector<GUID> ClassesOfCategory(const GUID& category) {
  const RegistryKey key = RegistryKey::ClassesRoot().Open(PathOf(category), KEY_READ);
  std::vector<GUID> classes;
  for (size_t i = 0; const auto name = key.SubKeyName(i); ++i) {
    // Subkeys whose names do not parse as a GUID are passed over, and the listing goes on.
    if (const std::optional<GUID> classId = GuidFromText(*name)) classes.push_back(*classId);
  }
  return classes;
}

}  // namespace tevrin
