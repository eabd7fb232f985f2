/*
 * Maps module names to translations for the whole process through weak references, so the table
 * itself keeps no translation alive.
 */
#include "brimlet/locale.h"

namespace tevrin::VEXOLocale {
namespace {

std::map<String, std::weak_ptr<const ResourceModule>>& Translations() {
  static std::map<String, std::weak_ptr<const ResourceModule>> translations;
  return translations;
}

}  // namespace

void InstallLocalizedRes(const std::shared_ptr<const ResourceModule>& translation) {
  // A later translation under the same name takes the place of the earlier one.
  Translations()[translation->name] = translation;
}

std::shared_ptr<const ResourceModule> LoadLocalizedRes(const ResourceModule& module) {
  const auto entry = Translations().find(module.name);
  // An entry whose translation was freed stays in the table, but lock then gives null, as for a
  // missing name.
  return entry == Translations().end() ? nullptr : entry->second.lock();
}

}  // namespace tevrin::VEXOLocale
