// The hash of a text. It is case-sensitive, uses all 32 bits, and is the same in every process.
#pragma once

#include <cstdint>
#include <string_view>

namespace tevrin {

// FNV-1a over the code units.
constexpr uint32_t HashProc(std::u16string_view text) {
  uint32_t hash = 2166136261U;
  for (const char16_t unit : text) hash = (hash ^ unit) * 16777619U;
  return hash;
}

}  // namespace tevrin
