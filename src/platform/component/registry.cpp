/*
 * Keeps the keys as trees of shared nodes under three roots, each made on first use. A RegistryKey
 * pairs a node with the access it was opened with, so two keys opened on one path see each other's
 * writes. Create adds the missing nodes and then goes through Open, which asks the policy when
 * write access is wanted; SetValue asks it again at each write. The look-ups between class
 * identifiers and program names only read the tree.
 */
#include "component/registry.h"

#include <algorithm>
#include <map>

namespace tevrin {
namespace {

constexpr char16_t kSeparator = u'\\';

// Folds a to z alone, so clsid and CLSID are one entry while other letters must match exactly.
// Being transparent, it lets find take a view without building a string.
struct NameOrder {
  using is_transparent = void;

  bool operator()(std::u16string_view a, std::u16string_view b) const {
    const auto upper = [](char16_t letter) { return letter >= u'a' && letter <= u'z' ? letter - u'a' + u'A' : letter; };
    return std::ranges::lexicographical_compare(a, b, {}, upper, upper);
  }
};

// The next key name of a path; empty at its end.
std::u16string_view TakeName(std::u16string_view& path) {
  // Skips leading separators, so \A\\B gives A, then B, then the empty name. When only separators
  // are left, min turns npos into the remaining length.
  path.remove_prefix(std::min(path.find_first_not_of(kSeparator), path.size()));
  const std::u16string_view name = path.substr(0, path.find(kSeparator));
  path.remove_prefix(name.size());
  return name;
}

RegistryPolicy& Policy() {
  static RegistryPolicy policy;
  return policy;
}

bool MayWrite(std::u16string_view fullPath) { return !Policy() || Policy()(fullPath); }

// All bits of KEY_WRITE must be present: KEY_READ shares 0x20000 with it, so a test for a single
// common bit would take 0x20019 for write access.
bool GrantsWriting(uint32_t access) { return (access & KEY_WRITE) == KEY_WRITE; }

}  // namespace

struct RegistryKey::Node {
  explicit Node(std::u16string path) : fullPath(std::move(path)) {}

  std::u16string fullPath;
  std::map<std::u16string, std::shared_ptr<Node>, NameOrder> subKeys;
  std::map<std::u16string, std::u16string, NameOrder> values;
};

RegistryKey RegistryKey::ClassesRoot() {
  static const auto root = std::make_shared<Node>(u"HKEY_CLASSES_ROOT");
  return {root, KEY_ALL_ACCESS};
}

RegistryKey RegistryKey::LocalMachine() {
  static const auto root = std::make_shared<Node>(u"HKEY_LOCAL_MACHINE");
  return {root, KEY_ALL_ACCESS};
}

RegistryKey RegistryKey::CurrentUser() {
  static const auto root = std::make_shared<Node>(u"HKEY_CURRENT_USER");
  return {root, KEY_ALL_ACCESS};
}

RegistryKey RegistryKey::Create(std::u16string_view path, uint32_t access) const {
  if (!node_) return {};
  Node* node = node_.get();
  std::u16string_view rest = path;
  for (auto name = TakeName(rest); !name.empty(); name = TakeName(rest)) {
    auto entry = node->subKeys.find(name);
    if (entry == node->subKeys.end()) {
      auto made = std::make_shared<Node>((node->fullPath + kSeparator).append(name));
      // Asked before the node enters the tree, so a refused key is not added.
      if (!MayWrite(made->fullPath)) return {};
      entry = node->subKeys.emplace(name, std::move(made)).first;
    }
    node = entry->second.get();
  }
  // Walks the path again so that a new key passes the same access check as an existing one.
  return Open(path, access);
}

RegistryKey RegistryKey::Open(std::u16string_view path, uint32_t access) const {
  std::shared_ptr<Node> node = node_;
  for (auto name = TakeName(path); node && !name.empty(); name = TakeName(path)) {
    const auto entry = node->subKeys.find(name);
    node = entry == node->subKeys.end() ? nullptr : entry->second;
  }
  if (!node || (GrantsWriting(access) && !MayWrite(node->fullPath))) return {};
  return {node, access};
}

bool RegistryKey::Delete(std::u16string_view path) const {
  const RegistryKey doomed = Open(path, KEY_ALL_ACCESS);
  if (!doomed || !doomed.node_->subKeys.empty()) return false;
  const size_t cut = path.rfind(kSeparator);
  const RegistryKey parent = cut == std::u16string_view::npos ? *this : Open(path.substr(0, cut), KEY_READ);
  // Compares nodes, not names, so the spelling in the path does not matter. Keys still open on the
  // node keep it alive, detached from the tree.
  return std::erase_if(parent.node_->subKeys, [&](const auto& entry) { return entry.second == doomed.node_; }) > 0;
}

bool RegistryKey::SetValue(std::u16string_view name, std::u16string_view text) const {
  if (!node_ || !GrantsWriting(access_) || !MayWrite(node_->fullPath)) return false;
  node_->values.insert_or_assign(std::u16string(name), std::u16string(text));
  return true;
}

std::optional<std::u16string> RegistryKey::GetValue(std::u16string_view name) const {
  if (!node_) return std::nullopt;
  const auto entry = node_->values.find(name);
  if (entry == node_->values.end()) return std::nullopt;
  return entry->second;
}

std::optional<std::u16string> RegistryKey::SubKeyName(size_t index) const {
  if (!node_ || index >= node_->subKeys.size()) return std::nullopt;
  return std::next(node_->subKeys.begin(), static_cast<ptrdiff_t>(index))->first;
}

void SetRegistryPolicy(RegistryPolicy mayWrite) { Policy() = std::move(mayWrite); }

HRESULT ProgIDFromCLSID(const GUID& classId, std::u16string& progId) {
  const auto text =
      RegistryKey::ClassesRoot().Open(u"CLSID\\" + GuidToText(classId) + u"\\ProgID", KEY_READ).GetValue();
  // A missing key and a missing value both arrive here as no text, and progId stays untouched.
  if (!text) return REGDB_E_CLASSNOTREG;
  progId = *text;
  return S_OK;
}

HRESULT CLSIDFromProgID(std::u16string_view progId, GUID& classId) {
  const auto text = RegistryKey::ClassesRoot().Open(progId, KEY_READ).Open(u"CLSID", KEY_READ).GetValue();
  const std::optional<GUID> found = text ? GuidFromText(*text) : std::nullopt;
  if (!found) return CO_E_CLASSSTRING;
  classId = *found;
  return S_OK;
}

}  // namespace tevrin
