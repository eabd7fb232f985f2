#include "component/bstr.h"

#include <array>
#include <cstring>
#include <limits>

#include "component/small_blocks.h"

namespace tevrin {
namespace {

using ByteCount = uint32_t;

ByteCount* PrefixOf(BSTR text) { return reinterpret_cast<ByteCount*>(text) - 1; }

// The block of a text of that many bytes holds its prefix and its closing unit too.
size_t BlockBytes(size_t textBytes) { return sizeof(ByteCount) + textBytes + sizeof(char16_t); }

// Most texts are names of a few units. Up to eight of them move as two words that may overlap, which spares the call
// of a block move; longer texts take one block move, where a copy unit by unit would take several instructions each.
template <size_t kWord>
void CopyTwoWords(char* to, const char* from, size_t bytes) {
  std::array<char, kWord> first;
  std::array<char, kWord> last;
  std::memcpy(first.data(), from, kWord);
  std::memcpy(last.data(), from + bytes - kWord, kWord);
  std::memcpy(to, first.data(), kWord);
  std::memcpy(to + bytes - kWord, last.data(), kWord);
}

void CopyBytes(void* to, const void* from, size_t bytes) {
  auto* const target = static_cast<char*>(to);
  const auto* const source = static_cast<const char*>(from);
  if (bytes > 16) {
    std::memcpy(target, source, bytes);
  } else if (bytes >= 8) {
    CopyTwoWords<8>(target, source, bytes);
  } else if (bytes >= 4) {
    CopyTwoWords<4>(target, source, bytes);
  } else if (bytes >= 2) {
    CopyTwoWords<2>(target, source, bytes);
  }
}

}  // namespace

// Every feature's name is a text, so texts come from the small blocks.
BSTR SysAllocString(std::u16string_view text) noexcept {
  const size_t bytes = text.size() * sizeof(char16_t);
  if (bytes > std::numeric_limits<ByteCount>::max()) return nullptr;
  auto* prefix = static_cast<ByteCount*>(TakeSmallBlock(BlockBytes(bytes)));
  if (!prefix) return nullptr;
  *prefix = static_cast<ByteCount>(bytes);
  auto* copy = reinterpret_cast<BSTR>(prefix + 1);
  CopyBytes(copy, text.data(), bytes);
  copy[text.size()] = u'\0';
  return copy;
}

void SysFreeString(BSTR text) noexcept {
  if (text) GiveSmallBlock(PrefixOf(text), BlockBytes(*PrefixOf(text)));
}

}  // namespace tevrin
