/*
 * Writes identifiers as registry text and reads them back, checking what was read by writing it
 * again.
 */
#include "component/guid.h"

#include <cstdio>

namespace tevrin {
namespace {

constexpr size_t kTextLength = 38;

}  // namespace

std::u16string GuidToText(const GUID& id) {
  std::array<char, kTextLength + 1> text{};
  const auto& tail = id.data4;
  std::snprintf(text.data(), text.size(), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(id.data1), id.data2, id.data3, tail[0], tail[1], tail[2], tail[3], tail[4],
                tail[5], tail[6], tail[7]);
  return {text.begin(), text.begin() + kTextLength};
}

std::optional<GUID> GuidFromText(std::u16string_view text) {
  constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
  std::array<uint64_t, 2> halves{};
  size_t digitCount = 0;
  for (const char16_t letter : text) {
    const size_t digit = kDigits.find(letter);
    if (digit == std::u16string_view::npos || digitCount == 32) continue;
    // The first 16 digits fill the high half, the next 16 the low one.
    uint64_t& half = halves[digitCount++ / 16];
    half = half << 4 | digit;
  }
  const auto [high, low] = halves;
  GUID id{static_cast<uint32_t>(high >> 32), static_cast<uint16_t>(high >> 16), static_cast<uint16_t>(high), {}};
  for (size_t i = 0; i < id.data4.size(); ++i) id.data4[i] = static_cast<uint8_t>(low >> (56 - 8 * i));
  // The loop skips braces, dashes and whatever else is no digit, so this comparison is what
  // rejects lower-case letters, misplaced dashes or a 33rd digit.
  if (GuidToText(id) != text) return std::nullopt;
  return id;
}

}  // namespace tevrin
