/*
 * Fills a VARIANT with a type tag and the matching union member, and reads it back as a number or
 * text. ToNumber is the common ground on which ToText and equality treat the different number
 * types, except where passing through a double would change the digits.
 */
#include "brimlet/variant.h"

#include <array>
#include <charconv>

namespace tevrin {
namespace {

template <class Number>
String NumberToText(Number number) {
  // Enough for the longest results, 24 characters for a double and 20 for a 64-bit integer.
  std::array<char, 32> digits{};
  return {digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr};
}

}  // namespace

Variant::Variant(bool value) : VARIANT{.vt = VT_BOOL, .boolVal = ToVariantBool(value)} {}
Variant::Variant(int16_t value) : VARIANT{.vt = VT_I2, .iVal = value} {}
Variant::Variant(int32_t value) : VARIANT{.vt = VT_I4, .lVal = value} {}
Variant::Variant(double value) : VARIANT{.vt = VT_R8, .dblVal = value} {}
// Detach passes the allocation to the variant, so the parameter's destructor has nothing left to
// free.
Variant::Variant(BString text) : VARIANT{.vt = VT_BSTR, .bstrVal = text.Detach()} {}
Variant::Variant(IUnknown* object) : Variant(VARIANT{.vt = VT_UNKNOWN, .punkVal = object}) {}

Variant::Variant(const VARIANT& other) {
  if (Failed(VariantCopy(this, other))) throw std::bad_alloc();
}

Variant Variant::Null() { return Variant(VARIANT{.vt = VT_NULL, .llVal = 0}); }
Variant Variant::Missing() { return Variant(VARIANT{.vt = VT_ERROR, .scode = DISP_E_PARAMNOTFOUND}); }

std::optional<double> Variant::ToNumber() const {
  switch (vt) {
    case VT_BOOL:
      return boolVal;
    case VT_I2:
      return iVal;
    case VT_I4:
      return lVal;
    case VT_I8:
      return static_cast<double>(llVal);
    case VT_R4:
      return fltVal;
    case VT_R8:
      return dblVal;
    default:
      return std::nullopt;
  }
}

std::optional<String> Variant::ToText() const {
  if (vt == VT_BSTR) return TextOf(bstrVal);
  // Must come before ToNumber: as a double, 9007199254740993 would turn into 9007199254740992.
  if (vt == VT_I8) return NumberToText(llVal);
  // Widened to a double first, the float 0.1 would read 0.10000000149011612.
  if (vt == VT_R4) return NumberToText(fltVal);
  const std::optional<double> number = ToNumber();
  if (!number) return std::nullopt;
  // A whole number reads the same whichever type holds it: 100000, never 1e+05.
  constexpr double kLargestExact = 9e15;
  // The range test has to precede the cast, which is undefined for values that int64_t cannot
  // hold. Not-a-number fails both comparisons and skips it too.
  if (*number > -kLargestExact && *number < kLargestExact) {
    const auto whole = static_cast<int64_t>(*number);
    if (static_cast<double>(whole) == *number) return NumberToText(whole);
  }
  return NumberToText(*number);
}

bool operator==(const Variant& a, const Variant& b) {
  if (a.vt == VT_BSTR && b.vt == VT_BSTR) return TextOf(a.bstrVal) == TextOf(b.bstrVal);
  if (a.vt == VT_UNKNOWN && b.vt == VT_UNKNOWN) return a.punkVal == b.punkVal;
  // Compared as integers, since two different large values can round to the same double.
  if (a.vt == VT_I8 && b.vt == VT_I8) return a.llVal == b.llVal;
  const std::optional<double> number = a.ToNumber();
  // Without the first test, two variants that are not numbers would both give nullopt and count as
  // equal.
  return number && number == b.ToNumber();
}

}  // namespace tevrin
