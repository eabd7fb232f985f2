#include "component/bstr.h"

#include <algorithm>
#include <limits>

namespace tevrin {
namespace {

using ByteCount = uint32_t;

ByteCount* PrefixOf(BSTR text) { return reinterpret_cast<ByteCount*>(text) - 1; }

}  // namespace

BSTR SysAllocString(std::u16string_view text) noexcept {
  const size_t bytes = text.size() * sizeof(char16_t);
  if (bytes > std::numeric_limits<ByteCount>::max()) return nullptr;
  auto* prefix = static_cast<ByteCount*>(::operator new(sizeof(ByteCount) + bytes + sizeof(char16_t), std::nothrow));
  if (!prefix) return nullptr;
  *prefix = static_cast<ByteCount>(bytes);
  auto* copy = reinterpret_cast<BSTR>(prefix + 1);
  *std::ranges::copy(text, copy).out = u'\0';
  return copy;
}

void SysFreeString(BSTR text) noexcept {
  if (text) ::operator delete(PrefixOf(text));
}

}  // namespace tevrin
