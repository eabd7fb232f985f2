// Length-prefixed wide strings, as they cross interfaces. A null BSTR reads as the empty text. Whoever receives one
// through an out-argument frees it; BString does that.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "component/status.h"

namespace tevrin {

using BSTR = char16_t*;

// Null when there is no memory.
BSTR SysAllocString(std::u16string_view text) noexcept;
void SysFreeString(BSTR text) noexcept;
// Inline, since every comparison of names reads the length in front of both.
inline std::u16string_view TextOf(BSTR text) noexcept {
  if (!text) return {};
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof bytes, sizeof bytes);
  return {text, bytes / sizeof(char16_t)};
}

// The body of a get operation for a text.
inline HRESULT HandOutText(std::u16string_view text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocString(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace tevrin
