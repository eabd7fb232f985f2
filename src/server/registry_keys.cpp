/*
 * Passes each key operation through one path rewrite and, where allowed, one second attempt under
 * the current user. WithInstallation decides the path, RewriteRegistryPath limits its length, and
 * WithRetry runs the operation that the public functions hand it as a lambda. An empty key or
 * false stands for failure throughout, which is what triggers the second attempt.
 */
#include "server/registry_keys.h"

#include "brimlet/installation.h"

namespace tevrin {
namespace {

constexpr size_t kLongestPath = 255;

bool StartsWith(std::u16string_view text, std::u16string_view start) {
  // A text shorter than start is compared whole and so does not match.
  return EqualsIgnoringCase(text.substr(0, start.size()), start);
}

// Whether a path is the key itself or leads through it. SOFTWARE\VEXON does not lie under SOFTWARE\VEXO.
bool LiesUnder(std::u16string_view path, std::u16string_view key) {
  return StartsWith(path, key) && (path.size() == key.size() || path[key.size()] == u'\\');
}

RegistryPath WithInstallation(std::u16string_view source) {
  const std::u16string_view prefix = source.starts_with(u'\\') ? u"\\SOFTWARE\\VEXO" : u"SOFTWARE\\VEXO";
  if (!LiesUnder(source, prefix)) return {source};
  const Installation installation = VEXOSxS::GetCurrentInstallation();
  const String name = installation.product + installation.version;
  // Taken from the source, so the caller's spelling and leading backslash survive. With product P
  // and version 1, SOFTWARE\VEXO\Keys becomes SOFTWARE\VEXO\P1\Keys.
  String target = source.substr(0, prefix.size());
  if (!name.empty()) target += u'\\' + name;
  // Keeps the name from being inserted twice. Without an installation name the target is the bare
  // prefix, so the path also leaves here unchanged.
  if (LiesUnder(source, target)) return {source};
  return {target.append(source.substr(prefix.size())), true};
}

template <class Operation>
auto WithRetry(const RegistryKey& parent, std::u16string_view source, Operation operation) {
  using Result = decltype(operation(parent, source));
  const std::optional<RegistryPath> path = RewriteRegistryPath(source);
  if (!path) return Result();
  Result result = operation(parent, path->text);
  // Only a rewritten path under the local machine is tried again; other failures are final.
  if (result || !path->isRewritten || parent != RegistryKey::LocalMachine()) return result;
  return operation(RegistryKey::CurrentUser(), path->text);
}

}  // namespace

std::optional<RegistryPath> RewriteRegistryPath(std::u16string_view source) {
  RegistryPath path = WithInstallation(source);
  if (path.text.size() > kLongestPath) return std::nullopt;
  return path;
}

RegistryKey CreateRegistryKey(const RegistryKey& parent, std::u16string_view path) {
  return WithRetry(parent, path,
                   [](const RegistryKey& key, auto text) { return key.Create(text, KEY_READ | KEY_WRITE); });
}

RegistryKey OpenRegistryKey(const RegistryKey& parent, std::u16string_view path, uint32_t access) {
  return WithRetry(parent, path, [&](const RegistryKey& key, auto text) { return key.Open(text, access); });
}

bool DeleteRegistryKey(const RegistryKey& parent, std::u16string_view path) {
  return WithRetry(parent, path, [](const RegistryKey& key, auto text) { return key.Delete(text); });
}

// NOLINTNEXTLINE(misc-no-recursion): as deep as the keys of one class
bool DeleteRegistryTree(const RegistryKey& parent, std::u16string_view path) {
  const RegistryKey key = OpenRegistryKey(parent, path, KEY_ALL_ACCESS);
  if (!key) return false;
  // Asks for index 0 each time, because the deletion of a subkey moves the next one up.
  while (const std::optional<std::u16string> subKey = key.SubKeyName(0)) {
    // Without this exit, a subkey that cannot be deleted would be found at index 0 forever.
    if (!DeleteRegistryTree(key, *subKey)) break;
  }
  return DeleteRegistryKey(parent, path);
}

}  // namespace tevrin
