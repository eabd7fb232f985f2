// The key operations of the registration.
//
// Installations that live side by side keep their settings apart: a path under SOFTWARE\VEXO gets the name of the
// current installation after that prefix. When such a key cannot be had for the whole machine, it is tried for the
// current user.
#pragma once

#include "brimlet/string.h"
#include "component/registry.h"

namespace tevrin {

struct RegistryPath {
  String text;
  bool isRewritten = false;
};

// Nothing when the result would be longer than 255 characters: a shortened path would name another key.
std::optional<RegistryPath> RewriteRegistryPath(std::u16string_view source);

RegistryKey CreateRegistryKey(const RegistryKey& parent, std::u16string_view path);
RegistryKey OpenRegistryKey(const RegistryKey& parent, std::u16string_view path, uint32_t access);
bool DeleteRegistryKey(const RegistryKey& parent, std::u16string_view path);
// The key with everything below it.
bool DeleteRegistryTree(const RegistryKey& parent, std::u16string_view path);

}  // namespace tevrin
