/*
 * Carries values between the fields of a class and two outside forms, a property set and a list of
 * JSON records. The variant type that a parameter's get gives steers everything: the conversion,
 * the typed JSON call and what the put receives. Reading a property set goes on past a value that
 * does not fit, while reading JSON stops at the first failed call. Neither takes back the values
 * stored before a failure.
 */
#include "framework/parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "component/creation.h"

namespace tevrin {
namespace {

// Each record is written with these three members. Reading hands the list only the name, and the
// field's own type picks the getter.
constexpr ParameterName kJsonKeyName = u"name";
constexpr ParameterName kJsonKeyType = u"type";
constexpr ParameterName kJsonKeyValue = u"value";
constexpr ParameterName kJsonTypeLong = u"Long";
constexpr ParameterName kJsonTypeDouble = u"Double";
constexpr ParameterName kJsonTypeBoolean = u"Boolean";
constexpr ParameterName kJsonTypeString = u"String";

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
template <class Integer>
std::optional<Variant> RoundedTo(double number) {
  const double rounded = std::round(number);
  // The range is tested after rounding: for int16_t 32767.4 gives 32767, but 32767.5 rounds to
  // 32768 and is refused. The negated form refuses NaN too, as its comparisons are false. Casting
  // such a number would be undefined behaviour.
  if (!(rounded >= std::numeric_limits<Integer>::min() && rounded <= std::numeric_limits<Integer>::max())) {
    return std::nullopt;
  }
  return Variant(static_cast<Integer>(rounded));
}

// Numbers and booleans convert into one another where the value fits. Nothing else does.
std::optional<Variant> ConvertedTo(VARTYPE type, const Variant& value) {
  // A string parameter can get its value only here, since no conversion below yields a string.
  if (value.vt == type) return value;
  const std::optional<double> number = value.ToNumber();
  if (!number) return std::nullopt;
  switch (type) {
    case VT_R8:
      return Variant(*number);
    case VT_I4:
      return RoundedTo<int32_t>(*number);
    case VT_I2:
      return RoundedTo<int16_t>(*number);
    case VT_BOOL:
      // NaN != 0 holds in C++, so without the test NaN would become true.
      return std::isnan(*number) ? std::nullopt : std::optional(Variant(*number != 0));
    default:
      return std::nullopt;
  }
}

// Answers false for a value that is there but cannot be converted.
bool ReadProperty(INamedValueSet& set, ParameterName name, const Parameter& parameter) {
  Variant held;
  // An empty name means that the parameter has no former name. A value that is missing from the
  // set leaves the field as it is and is no error.
  if (name.empty() || Failed(set.GetValue(BString(name).Get(), held.Put()))) return true;
  const std::optional<Variant> value = ConvertedTo(parameter.get().vt, held);
  if (!value) return false;
  // boolVal is read whatever the type, so isStrict belongs on boolean parameters alone.
  parameter.put(parameter.isStrict ? Variant(IsTrue(value->boolVal)) : *value);
  return true;
}

// Value is deduced from both the member pointer and the argument, so the two types must agree
// exactly. The record joins the list last, so a failed put leaves no half-filled record there.
template <class Value>
HRESULT AddJSONParameter(IJsonRecordList& list, ParameterName name, ParameterName type,
                         HRESULT (IJsonRecord::*putValue)(BSTR, Value), Value value) {
  const auto record = CreateObject<IJsonRecord>(JsonRecordObject);
  if (!record) return E_FAIL;
  RETURN_IF_FAILED(record->PutString(BString(kJsonKeyName).Get(), BString(name).Get()));
  RETURN_IF_FAILED(record->PutString(BString(kJsonKeyType).Get(), BString(type).Get()));
  RETURN_IF_FAILED(((*record).*putValue)(BString(kJsonKeyValue).Get(), value));
  return list.AppendRecord(record.Get());
}

HRESULT WriteRecord(IJsonRecordList& list, const Parameter& parameter) {
  const Variant value = parameter.get();
  switch (value.vt) {
    case VT_I4:
      return AddJSONParameter(list, parameter.name, kJsonTypeLong, &IJsonRecord::PutLong, value.lVal);
    case VT_R8:
      return AddJSONParameter(list, parameter.name, kJsonTypeDouble, &IJsonRecord::PutDouble, value.dblVal);
    case VT_BSTR:
      return AddJSONParameter(list, parameter.name, kJsonTypeString, &IJsonRecord::PutString, value.bstrVal);
    default:
      // Both boolean types end here, and only -1 counts as true: a VARIANT_BOOL field that holds 1
      // is written as false.
      return AddJSONParameter(list, parameter.name, kJsonTypeBoolean, &IJsonRecord::PutBoolean,
                              ToVariantBool(value.ToNumber() == VARIANT_TRUE));
  }
}

HRESULT ReadRecord(IJsonRecordList& list, const Parameter& parameter) {
  const BString name(parameter.name);
  VARIANT_BOOL found = VARIANT_FALSE;
  // The getters write into the payload of this copy and leave vt alone, so the put receives the
  // type it expects.
  Variant value = parameter.get();
  switch (value.vt) {
    case VT_I4:
      RETURN_IF_FAILED(list.GetLong(name.Get(), &value.lVal, &found));
      break;
    case VT_R8:
      RETURN_IF_FAILED(list.GetDouble(name.Get(), &value.dblVal, &found));
      break;
    case VT_I2:
      RETURN_IF_FAILED(list.GetBoolean(name.Get(), &value.iVal, &found));
      break;
    case VT_BOOL:
      RETURN_IF_FAILED(list.GetBoolean(name.Get(), &value.boolVal, &found));
      // Reduced before the put, which would take any non-zero number as true; a 1 from the list
      // thus becomes false.
      value = Variant(IsTrue(value.boolVal));
      break;
    default: {
      // Read into a string of its own, because writing over bstrVal would lose the text that the
      // variant owns.
      BString text;
      RETURN_IF_FAILED(list.GetString(name.Get(), text.Put(), &found));
      value = Variant(std::move(text));
    }
  }
  parameter.put(value);
  return S_OK;
}

}  // namespace

// Without properties it succeeds and leaves *out untouched. On a failure no partly filled set is
// handed out.
HRESULT ParameterTable::WritePropertySet(INamedValueSet** out) const {
  if (properties.empty()) return S_OK;
  const auto set = CreateObject<INamedValueSet>(NamedValueSetObject);
  if (!set) return E_FAIL;
  for (const Parameter& parameter : properties) {
    const HRESULT status = set->SetValue(BString(parameter.name).Get(), parameter.get());
    if (Failed(status)) return parameter.passesOnRefusal ? status : E_FAIL;
  }
  return set.CopyTo(out);
}

HRESULT ParameterTable::ReadPropertySet(INamedValueSet* set) const {
  if (!set) return S_OK;
  HRESULT status = S_OK;
  for (const Parameter& parameter : properties) {
    for (const ParameterName name : {parameter.formerName, parameter.name}) {
      // One misfit marks the whole read as a mismatch, yet the parameters after it are still
      // stored.
      if (!ReadProperty(*set, name, parameter)) status = DISP_E_TYPEMISMATCH;
    }
  }
  return status;
}

HRESULT ParameterTable::WriteJson(IJsonRecordList** out) const {
  const auto list = CreateObject<IJsonRecordList>(JsonRecordListObject);
  if (!list) return E_FAIL;
  for (const Parameter& parameter : json) RETURN_IF_FAILED(WriteRecord(*list, parameter));
  return list.CopyTo(out);
}

HRESULT ParameterTable::ReadJson(IJsonRecordList* list) const {
  // Tested before the list, so a class without JSON parameters accepts a null one.
  if (json.empty()) return S_OK;
  if (!list) return E_FAIL;
  for (const Parameter& parameter : json) RETURN_IF_FAILED(ReadRecord(*list, parameter));
  return S_OK;
}

// A value that is no number, such as a string, counts as 0 and passes. Parameters listed only for
// JSON are not looked at.
bool ParameterTable::AllFinite() const {
  return std::ranges::all_of(
      properties, [](const Parameter& parameter) { return std::isfinite(parameter.get().ToNumber().value_or(0)); });
}

}  // namespace tevrin
