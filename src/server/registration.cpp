/*
 * Walks the object table and writes or deletes, for each class, a key under CLSID and two ProgID
 * keys that point back to it. Registration first clears what an earlier one left, then writes the
 * class key, the ProgID keys and last the categories. Unregistration withdraws the categories
 * before it deletes the keys. Helpers signal failure by an empty key or false, which the two
 * public functions turn into status codes.
 */
#include "server/registration.h"

#include <dlfcn.h>

#include <filesystem>

#include "component/categories.h"
#include "component/creation.h"
#include "server/object_map.h"
#include "server/registry_keys.h"

namespace tevrin {
namespace {

constexpr std::u16string_view kProgIdPrefix = u"vexoTevrin";
constexpr std::u16string_view kVersionSuffix = u".1";
constexpr GUID kTypeLibraryId = GuidFromName("TevrinAlgorithmsTypeLibrary");
// Indexed by the value of ThreadingModel, so the order must match that enum.
constexpr std::u16string_view kThreadingModelNames[] = {u"Apartment", u"Free", u"Both"};

struct ProgIds {
  // With the prefix vexoTevrin and a class name Grid, plain becomes vexoTevrin.Grid and versioned
  // vexoTevrin.Grid.1.
  ProgIds(std::u16string_view prefix, std::u16string_view className)
      : plain(String(prefix).append(u".").append(className)), versioned(String(plain).append(kVersionSuffix)) {}

  // Must stay declared before versioned, which is built from it: members are initialized in the
  // order of their declaration.
  String plain;
  String versioned;
};

// Empty when the loader does not know it.
String ModulePath() {
  Dl_info module{};
  // The address of a constant in this library makes the loader name the file that holds this code,
  // not the host program.
  if (!dladdr(&kTypeLibraryId, &module) || !module.dli_fname) return {};
  std::error_code ignored;
  // If the path cannot be made absolute, the result is empty, and RegisterClassIdKey then fails.
  return Widen(std::filesystem::absolute(module.dli_fname, ignored).lexically_normal().string());
}

// The empty value name addresses the key's default value. A key whose value cannot be set is
// answered as an empty one.
RegistryKey WriteKey(const RegistryKey& parent, std::u16string_view path, std::u16string_view value) {
  RegistryKey key = CreateRegistryKey(parent, path);
  return key.SetValue({}, value) ? key : RegistryKey();
}

HRESULT ChangeCategory(const GUID& classId, const GUID& category,
                       decltype(&ICatRegister::RegisterClassImplCategories) change) {
  ComPtr<ICatRegister> manager;
  RETURN_IF_FAILED(
      BmCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, ICatRegister::kIid, manager.PutVoid()));
  return ((*manager).*change)(classId, 1, &category);
}

HRESULT RegisterClassImplCategory(const GUID& classId, const GUID& category) {
  return ChangeCategory(classId, category, &ICatRegister::RegisterClassImplCategories);
}

HRESULT UnregisterClassImplCategory(const GUID& classId, const GUID& category) {
  return ChangeCategory(classId, category, &ICatRegister::UnRegisterClassImplCategories);
}

// Stops at the first tree that cannot be deleted; a missing one counts as that too.
bool RemoveProgIdKeys(const ProgIds& progIds, const GUID& classId) {
  const RegistryKey root = RegistryKey::ClassesRoot();
  return DeleteRegistryTree(OpenRegistryKey(root, u"CLSID", KEY_ALL_ACCESS), GuidToText(classId)) &&
         DeleteRegistryTree(root, progIds.plain) && DeleteRegistryTree(root, progIds.versioned);
}

// Removes the keys of the class under whatever prefix it was registered with.
bool RemoveEarlierRegistration(const ObjectMapEntry& entry) {
  std::u16string registered;
  // A class without a ProgID has nothing to remove, which counts as success, so unregistering
  // twice is no error.
  if (Failed(ProgIDFromCLSID(entry.classId, registered))) return true;
  // From vexoOld.Grid.1 the prefix is vexoOld; both ProgIDs are then rebuilt from it and the class
  // name of the entry.
  const size_t point = registered.find(u'.');
  return point == std::u16string::npos ||
         RemoveProgIdKeys(ProgIds(registered.substr(0, point), entry.className), entry.classId);
}

RegistryKey RegisterClassIdKey(const ObjectMapEntry& entry, const ProgIds& progIds) {
  // The result is not used: writing goes ahead whether or not the removal succeeded.
  RemoveEarlierRegistration(entry);
  RegistryKey classKey = WriteKey(RegistryKey::ClassesRoot(), u"CLSID\\" + GuidToText(entry.classId), progIds.plain);
  const String path = ModulePath();
  const bool written =
      !path.empty() && WriteKey(classKey, u"InprocServer32", path)
                           .SetValue(u"ThreadingModel", kThreadingModelNames[static_cast<int>(entry.threadingModel)]);
  return written ? classKey : RegistryKey();
}

bool RegisterServerClass(const ObjectMapEntry& entry) {
  const ProgIds progIds(kProgIdPrefix, entry.className);
  const String classIdText = GuidToText(entry.classId);
  const RegistryKey classKey = RegisterClassIdKey(entry, progIds);
  if (!classKey) return false;

  const RegistryKey root = RegistryKey::ClassesRoot();
  const RegistryKey progIdKey = WriteKey(root, progIds.plain, progIds.plain);
  // The chain ends at the first write that fails, and the keys written up to then stay.
  return WriteKey(progIdKey, u"CLSID", classIdText) && WriteKey(progIdKey, u"CurVer", progIds.versioned) &&
         WriteKey(WriteKey(root, progIds.versioned, progIds.plain), u"CLSID", classIdText) &&
         WriteKey(classKey, u"VersionIndependentProgID", progIds.plain) &&
         WriteKey(classKey, u"ProgID", progIds.versioned) &&
         WriteKey(classKey, u"TypeLib", GuidToText(kTypeLibraryId)) &&
         Succeeded(RegisterClassImplCategory(entry.classId, CATID_Programmable));
}

}  // namespace

HRESULT RegisterServerClasses() {
  for (const ObjectMapEntry& entry : ObjectMap()) {
    if (!RegisterServerClass(entry)) return SELFREG_E_CLASS;
    for (const GUID& category : entry.implementedCategories) {
      if (Failed(RegisterClassImplCategory(entry.classId, category))) return E_FAIL;
    }
  }
  return S_OK;
}

HRESULT UnregisterServerClasses() {
  for (const ObjectMapEntry& entry : ObjectMap()) {
    // The categories go first, while the key of the class still exists.
    for (const GUID& category : entry.implementedCategories) {
      if (Failed(UnregisterClassImplCategory(entry.classId, category))) return E_FAIL;
    }
    if (!RemoveEarlierRegistration(entry)) return SELFREG_E_CLASS;
  }
  return S_OK;
}

}  // namespace tevrin
