/*
 * Converts between UTF-8 and UTF-16, looks up module strings and compares text without regard to
 * ASCII case. Both conversions call a TakeCodePoint overload until the view is empty. Each call
 * removes at least one unit, so the loops end, and answers U+FFFD for malformed input, so the
 * encoding halves only meet valid code points.
 */
#include "brimlet/string.h"

#include <algorithm>
#include <array>
#include <bit>

#include "brimlet/locale.h"

namespace tevrin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// The smallest code point that needs 1, 2, 3 and 4 bytes.
constexpr std::array<char32_t, 4> kFirstOfLength = {0, 0x80, 0x800, kFirstPaired};

bool IsSurrogate(char32_t code) { return code >= kFirstHighSurrogate && code <= kLastSurrogate; }

// The view must not be empty, since its front is read at once.
char32_t TakeCodePoint(std::string_view& utf8) {
  const auto lead = static_cast<uint8_t>(utf8.front());
  utf8.remove_prefix(1);
  // The count of leading one bits is 0 for ASCII, 1 for a stray continuation byte and otherwise
  // the length that the lead byte announces.
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return kReplacement;
  // For the bytes E2 82 AC the length is 3 and the mask 0x0F, which leaves 2; the next bytes make
  // it 0x82 and then 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // The byte that breaks the sequence stays in the view and is read as the start of the next
    // code point.
    if (utf8.empty() || (utf8.front() & 0xC0) != 0x80) return kReplacement;
    code = code << 6 | (utf8.front() & 0x3F);
    utf8.remove_prefix(1);
  }
  // The first test rejects overlong forms: C0 80 decodes to 0, which is below the 0x80 that two
  // bytes require.
  return code < kFirstOfLength[length - 1] || code > kLastCodePoint || IsSurrogate(code) ? kReplacement : code;
}

char32_t TakeCodePoint(std::u16string_view& text) {
  const char32_t first = text.front();
  text.remove_prefix(1);
  if (!IsSurrogate(first)) return first;
  if (first >= kFirstLowSurrogate || text.empty()) return kReplacement;
  const char32_t second = text.front();
  // The second unit is not removed, so a letter after a lone high surrogate survives.
  if (second < kFirstLowSurrogate || second > kLastSurrogate) return kReplacement;
  text.remove_prefix(1);
  // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
  return kFirstPaired + ((first - kFirstHighSurrogate) << 10) + (second - kFirstLowSurrogate);
}

}  // namespace

String String::LoadStringW(const ResourceModule& module, uint32_t id) {
  const auto entry = module.strings.find(id);
  return entry == module.strings.end() ? String() : entry->second;
}

BString::BString(std::u16string_view text) : text_(SysAllocString(text)) {
  if (!text_) throw std::bad_alloc();
}

String Widen(std::string_view utf8) {
  String text;
  while (!utf8.empty()) {
    const char32_t code = TakeCodePoint(utf8);
    if (code < kFirstPaired) {
      text += static_cast<char16_t>(code);
    } else {
      text += static_cast<char16_t>(kFirstHighSurrogate + ((code - kFirstPaired) >> 10));
      // The low ten bits of kFirstPaired are zero, so they need no subtraction here.
      text += static_cast<char16_t>(kFirstLowSurrogate + (code & 0x3FF));
    }
  }
  return text;
}

std::string Narrow(std::u16string_view text) {
  constexpr std::array<uint8_t, 4> kLeadBits = {0x00, 0xC0, 0xE0, 0xF0};
  std::string utf8;
  while (!text.empty()) {
    const char32_t code = TakeCodePoint(text);
    // Counts the continuation bytes: 0x20AC lies between 0x800 and 0x10000, so upper_bound stops
    // at index 3 and two bytes follow the lead.
    auto following = std::ranges::upper_bound(kFirstOfLength, code) - kFirstOfLength.begin() - 1;
    utf8 += static_cast<char>(kLeadBits[following] | code >> (6 * following));
    while (following-- > 0) utf8 += static_cast<char>(0x80 | (code >> (6 * following) & 0x3F));
  }
  return utf8;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  const auto lower = [](char16_t letter) { return letter >= u'A' && letter <= u'Z' ? letter - u'A' + u'a' : letter; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace tevrin
