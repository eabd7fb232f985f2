// The owner of a VARIANT. Throws std::bad_alloc when it cannot copy a text.
#pragma once

#include <optional>

#include "brimlet/string.h"
#include "component/variant.h"

namespace tevrin {

class Variant : public VARIANT {
 public:
  Variant() = default;
  explicit Variant(bool value);
  explicit Variant(int16_t value);
  explicit Variant(int32_t value);
  explicit Variant(double value);
  explicit Variant(BString text);
  explicit Variant(std::u16string_view text) : Variant(BString(text)) {}
  explicit Variant(const char16_t* text) : Variant(BString(text)) {}
  explicit Variant(IUnknown* object);
  explicit Variant(const VARIANT& other);
  Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
  Variant(Variant&& other) noexcept : VARIANT(std::exchange<VARIANT>(other, {})) {}
  // Only a text or an object has anything to give back.
  ~Variant() {
    if (vt == VT_BSTR || vt == VT_UNKNOWN) VariantClear(this);
  }

  Variant& operator=(Variant other) noexcept {
    std::swap<VARIANT>(*this, other);
    return *this;
  }

  static Variant Null();
  // Stands for an optional argument that is left out.
  static Variant Missing();

  // Empties the variant and lends it as an out-argument.
  VARIANT* Put() {
    VariantClear(this);
    return this;
  }

  // Neither empty nor null.
  bool HasValue() const { return vt != VT_EMPTY && vt != VT_NULL; }

  // The value of any number type; a boolean gives the 16-bit value that it holds. Text is not parsed.
  std::optional<double> ToNumber() const;

  // A text as it is, and a number or boolean in its shortest exact form, whatever the locale.
  std::optional<String> ToText() const;

  // Numbers are equal by value and texts letter by letter. A variant without a value equals nothing.
  friend bool operator==(const Variant& a, const Variant& b);
};

}  // namespace tevrin
