// Between variants and JSON values.
#pragma once

#include <nlohmann/json.hpp>

#include "brimlet/variant.h"

namespace tevrin::host {

// Keeps the keys of an object in their order.
using Json = nlohmann::ordered_json;

// An array or an object has no variant form and becomes null.
inline Variant ToVariant(const Json& value) {
  if (value.is_boolean()) return Variant(value.get<bool>());
  if (value.is_string()) return Variant(Widen(value.get_ref<const std::string&>()));
  if (!value.is_number()) return Variant::Null();
  const auto number = value.get<double>();
  if (!value.is_number_integer() || number >= static_cast<double>(INT64_MAX)) return Variant(number);
  if (number >= INT32_MIN && number <= INT32_MAX) return Variant(value.get<int32_t>());
  return Variant(VARIANT{.vt = VT_I8, .llVal = value.get<int64_t>()});
}

inline Json ToJson(const Variant& value) {
  if (value.vt == VT_BOOL) return IsTrue(value.boolVal);
  if (value.vt == VT_BSTR) return Narrow(TextOf(value.bstrVal));
  if (value.vt == VT_I4) return value.lVal;
  const std::optional<double> number = value.ToNumber();
  return number ? Json(*number) : Json();
}

}  // namespace tevrin::host
