// Parameter tables, and the one piece of code that reads and writes them as a property set and as JSON.
//
// A class lists its parameters twice, because the two forms differ in names, order and rules:
//
//   return {.properties = {{kPropDirection, Direction, KnownDirection}, {kPropBreakPoint, BreakPoint}},
//           .json = {{kJsonBreakPoint, BreakPoint}}};
//
// The type of the field is the type of the parameter:
//
//   field              property set   JSON
//   int32_t, an enum   VT_I4          "Long"
//   double             VT_R8          "Double"
//   bool               VT_BOOL        "Boolean"   true for any non-zero value of a set, but only for -1 in JSON
//   VARIANT_BOOL       VT_I2          "Boolean"   keeps the 16 bits that it is given
//   BString            VT_BSTR        "String"
#pragma once

#include <functional>
#include <vector>

#include "brimlet/variant.h"
#include "framework/parameter_names.h"
#include "interfaces/services.h"

namespace tevrin {

class Parameter {
 public:
  // The rule maps a value that is read to the one that is stored.
  template <class Field, class Rule = std::identity>
  Parameter(ParameterName parameterName, Field& field, Rule rule = {})
      : Parameter(Computed(
            parameterName, [&field] { return field; }, [&field, rule](const Field& value) { field = rule(value); })) {}

  // A parameter that is not kept in a field of its own type.
  template <class Get, class Put>
  static Parameter Computed(ParameterName parameterName, Get get, Put put) {
    using Value = decltype(get());
    Parameter parameter(parameterName);
    parameter.get = [get] { return ToVariant(get()); };
    parameter.put = [put](const Variant& value) { put(FromVariant<Value>(value)); };
    return parameter;
  }

  // A name that older property sets used. It is read first, so the current name wins.
  Parameter&& FormerlyNamed(ParameterName former) && {
    formerName = former;
    return std::move(*this);
  }

  // A boolean that follows the strict rule of JSON in the property set too.
  Parameter&& TrueOnlyForMinusOne() && {
    isStrict = true;
    return std::move(*this);
  }

  // When the set refuses this value, the caller gets the set's own status in place of E_FAIL.
  Parameter&& PassingOnRefusal() && {
    passesOnRefusal = true;
    return std::move(*this);
  }

  ParameterName name;
  ParameterName formerName;
  bool isStrict = false;
  bool passesOnRefusal = false;
  // The put takes a variant of the type that the get gives.
  std::function<Variant()> get;
  std::function<void(const Variant&)> put;

 private:
  explicit Parameter(ParameterName parameterName) : name(parameterName) {}

  template <class Value>
  static Variant ToVariant(Value value) {
    if constexpr (std::is_enum_v<Value>) {
      return Variant(static_cast<int32_t>(value));
    } else {
      return Variant(std::move(value));
    }
  }

  template <class Value>
  static Value FromVariant(const Variant& value) {
    if constexpr (std::is_enum_v<Value>) {
      return static_cast<Value>(value.lVal);
    } else if constexpr (std::is_same_v<Value, BString>) {
      return BString::Copy(value.bstrVal);
    } else {
      return static_cast<Value>(value.ToNumber().value_or(0));
    }
  }
};

struct ParameterTable {
  std::vector<Parameter> properties = {};
  std::vector<Parameter> json = {};

  // The bodies of the four interface operations.
  HRESULT WritePropertySet(INamedValueSet** out) const;
  HRESULT ReadPropertySet(INamedValueSet* set) const;
  HRESULT WriteJson(IJsonRecordList** out) const;
  HRESULT ReadJson(IJsonRecordList* list) const;

  bool AllFinite() const;
};

// The body of an accessor's put operation; HandOut is that of its get.
template <class Field>
HRESULT Store(Field& field, std::type_identity_t<Field> value) {
  field = value;
  return S_OK;
}

inline HRESULT Store(bool& field, VARIANT_BOOL value) { return Store<bool>(field, IsTrue(value)); }

inline HRESULT Store(BString& field, BSTR text) {
  return Guarded([&] {
    field = BString::Copy(text);
    return S_OK;
  });
}

// The put rule of a length that must not be 0 or less.
constexpr double PositiveOrTenth(double value) { return value <= 0 ? 0.1 : value; }

}  // namespace tevrin
