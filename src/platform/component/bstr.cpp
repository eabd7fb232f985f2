#include "component/bstr.h"

#include <cstring>
#include <limits>

#include "component/small_blocks.h"

namespace tevrin {
namespace {

using ByteCount = uint32_t;

ByteCount* PrefixOf(BSTR text) { return reinterpret_cast<ByteCount*>(text) - 1; }

// The block of a text of that many bytes holds its prefix and its closing unit too.
size_t BlockBytes(size_t textBytes) { return sizeof(ByteCount) + textBytes + sizeof(char16_t); }

}  // namespace

// Every feature's name is a text, so texts come from the small blocks.
BSTR SysAllocString(std::u16string_view text) noexcept {
  const size_t bytes = text.size() * sizeof(char16_t);
  if (bytes > std::numeric_limits<ByteCount>::max()) return nullptr;
  auto* prefix = static_cast<ByteCount*>(TakeSmallBlock(BlockBytes(bytes)));
  if (!prefix) return nullptr;
  *prefix = static_cast<ByteCount>(bytes);
  auto* copy = reinterpret_cast<BSTR>(prefix + 1);
  // One block move, where a copy unit by unit would take several instructions for each.
  if (bytes > 0) std::memcpy(copy, text.data(), bytes);
  copy[text.size()] = u'\0';
  return copy;
}

void SysFreeString(BSTR text) noexcept {
  if (text) GiveSmallBlock(PrefixOf(text), BlockBytes(*PrefixOf(text)));
}

}  // namespace tevrin
