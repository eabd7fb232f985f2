// Identifiers of classes, interfaces and categories.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tevrin {

struct GUID {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
  // Every interface query compares identifiers, so this is two words and no call.
  [[gnu::always_inline]] friend constexpr bool operator==(const GUID& a, const GUID& b) {
    using Words = std::array<uint64_t, 2>;
    const auto x = std::bit_cast<Words>(a);
    const auto y = std::bit_cast<Words>(b);
    return x[0] == y[0] && x[1] == y[1];
  }
};

// An identifier is derived from a name, so two cannot clash by a slip of the pen. Hosts store identifiers: neither
// this function nor a published name may ever change.
constexpr GUID GuidFromName(std::string_view name) {
  uint64_t high = 0xCBF29CE484222325;
  uint64_t low = 0x9E3779B97F4A7C15;
  for (const char letter : name) {
    high = (high ^ static_cast<uint8_t>(letter)) * 0x100000001B3;
    low = (low ^ (high >> 29) ^ (low >> 31)) * 0xBF58476D1CE4E5B9;
  }
  high ^= low >> 7;
  GUID id{static_cast<uint32_t>(high >> 32), static_cast<uint16_t>(high >> 16), static_cast<uint16_t>(high), {}};
  for (uint8_t& byte : id.data4) {
    byte = static_cast<uint8_t>(low >> 56);
    low <<= 8;
  }
  return id;
}

// The registry text of an identifier: braced, upper-case hexadecimal.
std::u16string GuidToText(const GUID& id);
std::optional<GUID> GuidFromText(std::u16string_view text);

}  // namespace tevrin
