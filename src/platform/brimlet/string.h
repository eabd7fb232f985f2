// Wide text: String for the library's own use, BString for a text that crosses an interface.
#pragma once

#include <string>
#include <string_view>

#include "component/bstr.h"

namespace tevrin {

struct ResourceModule;

class String : public std::u16string {
 public:
  using std::u16string::u16string;
  String(std::u16string text) : std::u16string(std::move(text)) {}
  String(std::u16string_view text) : std::u16string(text) {}

  // An entry of a module's string table; empty when the table has none under the id.
  static String LoadStringW(const ResourceModule& module, uint32_t id);
};

// Owns a BSTR, which may be null. Throws std::bad_alloc when it cannot copy a text.
class BString {
 public:
  BString() = default;
  explicit BString(std::u16string_view text);
  BString(const BString& other) : BString(Copy(other.text_)) {}
  BString(BString&& other) noexcept : text_(other.Detach()) {}
  // The test spares the call for the many strings that were moved from or never filled.
  ~BString() {
    if (text_) SysFreeString(text_);
  }

  BString& operator=(BString other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }

  // Null stays null.
  static BString Copy(BSTR text) { return text ? BString(TextOf(text)) : BString(); }

  BSTR Get() const { return text_; }
  std::u16string_view View() const { return TextOf(text_); }
  bool IsEmpty() const { return View().empty(); }

  // Empties the string and lends it as an out-argument.
  BSTR* Put() {
    if (text_) SysFreeString(Detach());
    return &text_;
  }

  [[nodiscard]] BSTR Detach() { return std::exchange(text_, nullptr); }

  // The body of a get operation. Null is handed out as null.
  HRESULT CopyTo(BSTR* out) const { return text_ ? HandOutText(View(), out) : HandOut(text_, out); }

  friend bool operator==(const BString& a, const BString& b) { return a.View() == b.View(); }

 private:
  BSTR text_ = nullptr;
};

// Between UTF-8 and wide text. What is not well formed becomes U+FFFD.
String Widen(std::string_view utf8);
std::string Narrow(std::u16string_view text);

// Only the letters A to Z have a case here, whatever the locale.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace tevrin
