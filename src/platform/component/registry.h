// The process-wide registry, kept in memory: a tree of keys that hold named texts. Names ignore letter case, and a
// path separates its keys with backslashes.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "component/guid.h"
#include "component/status.h"

namespace tevrin {

constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

constexpr HRESULT CO_E_CLASSSTRING = MakeStatus(0x800401F3);

// An open key, which closes when it dies. A failed operation gives a null key, and everything fails on a null key.
class RegistryKey {
 public:
  RegistryKey() = default;

  static RegistryKey ClassesRoot();
  static RegistryKey LocalMachine();
  static RegistryKey CurrentUser();

  explicit operator bool() const { return node_ != nullptr; }
  friend bool operator==(const RegistryKey& a, const RegistryKey& b) { return a.node_ == b.node_; }

  // Opens a key, making it and those on the way to it where they are missing.
  RegistryKey Create(std::u16string_view path, uint32_t access) const;
  RegistryKey Open(std::u16string_view path, uint32_t access) const;
  // Refuses a key that has sub-keys.
  bool Delete(std::u16string_view path) const;

  // The empty name is the key's default value. Writing needs KEY_WRITE.
  bool SetValue(std::u16string_view name, std::u16string_view text) const;
  std::optional<std::u16string> GetValue(std::u16string_view name = {}) const;

  // In the order of their names; nothing past the last.
  std::optional<std::u16string> SubKeyName(size_t index) const;

 private:
  struct Node;

  RegistryKey(std::shared_ptr<Node> node, uint32_t access) : node_(std::move(node)), access_(access) {}

  std::shared_ptr<Node> node_;
  uint32_t access_ = 0;
};

// The registry's permissions: whether the key with this full path, such as HKEY_CLASSES_ROOT\CLSID, may be changed or
// opened for writing. Without a policy everything is allowed.
using RegistryPolicy = std::function<bool(std::u16string_view fullPath)>;
void SetRegistryPolicy(RegistryPolicy mayWrite);

HRESULT ProgIDFromCLSID(const GUID& classId, std::u16string& progId);
HRESULT CLSIDFromProgID(std::u16string_view progId, GUID& classId);

}  // namespace tevrin
