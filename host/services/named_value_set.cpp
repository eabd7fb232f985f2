/*
 * Keeps named values in a vector that is searched from the front, and builds the property set on
 * it. Set and Find compare whole names, and Set never adds a name twice.
 */
#include "host/services/named_value_set.h"

namespace tevrin::host {

void NamedValues::Set(std::u16string_view name, Variant value) {
  const auto entry = std::ranges::find(entries_, String(name), &NamedValue::name);
  if (entry == entries_.end()) {
    entries_.push_back({name, std::move(value)});
  } else {
    // Overwriting in place keeps the entry's position, and with it the order of first setting.
    entry->value = std::move(value);
  }
}

const Variant* NamedValues::Find(std::u16string_view name) const {
  const auto entry = std::ranges::find(entries_, String(name), &NamedValue::name);
  // The pointer leads into the vector, so a Set that adds a name can invalidate it.
  return entry == entries_.end() ? nullptr : &entry->value;
}

HRESULT NamedValueSet::GetValue(BSTR name, VARIANT* value) {
  const Variant* found = values.Find(TextOf(name));
  return found ? VariantCopy(value, *found) : E_INVALIDARG;
}

HRESULT NamedValueSet::SetValue(BSTR name, const VARIANT& value) {
  values.Set(TextOf(name), Variant(value));
  return S_OK;
}

HRESULT ObjectHolder::PutHeldObject(IUnknown* object) {
  held_ = object;
  return S_OK;
}

}  // namespace tevrin::host
