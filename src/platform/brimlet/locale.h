// String tables, and the translations of them that a host may install.
#pragma once

#include <map>
#include <memory>

#include "brimlet/string.h"

namespace tevrin {

struct ResourceModule {
  String name;  // a translation carries the name of the module that it translates
  std::map<uint32_t, String> strings;
};

namespace VEXOLocale {

// Offers a translation to the modules that are loaded from now on; it stays on offer while the host holds it.
void InstallLocalizedRes(const std::shared_ptr<const ResourceModule>& translation);

// The module's translation, or null. The last holder to let go frees it.
std::shared_ptr<const ResourceModule> LoadLocalizedRes(const ResourceModule& module);

}  // namespace VEXOLocale
}  // namespace tevrin
