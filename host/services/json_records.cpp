/*
 * Turns JSON text into a list of records and back, and answers typed questions about the list. The
 * four getters share Get, which finds a record by its "name" entry and passes its "value" entry to
 * a reader that checks the type. Records reach the list through FromText or AppendRecord.
 */
#include "host/services/json_records.h"

#include "host/services/json_value.h"

namespace tevrin::host {

HRESULT JsonRecord::PutBoolean(BSTR key, VARIANT_BOOL value) {
  // The tag is set by hand so that the value is held as VT_BOOL, the only type that GetBoolean
  // accepts.
  return Put(key, Variant(VARIANT{.vt = VT_BOOL, .boolVal = value}));
}

HRESULT JsonRecord::Put(BSTR key, Variant value) {
  values_.Set(TextOf(key), std::move(value));
  return S_OK;
}

ComPtr<JsonRecordList> JsonRecordList::FromText(std::string_view text) {
  const Json records = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed text parses to a discarded value, which is no array and so ends
  // here too.
  if (!records.is_array()) return nullptr;
  auto list = MakeObject<JsonRecordList>();
  for (const Json& record : records) {
    if (!record.is_object()) return nullptr;
    NamedValues& values = list->records_.emplace_back();
    for (const auto& [key, value] : record.items()) values.Set(Widen(key), ToVariant(value));
  }
  return list;
}

std::string JsonRecordList::ToText() const {
  // Starting from an explicit array, and from an explicit object for each record, makes an empty
  // list come out as [] and an empty record as {} instead of null.
  Json records = Json::array();
  for (const NamedValues& values : records_) {
    Json& record = records.emplace_back(Json::object());
    for (const auto& [key, value] : values) record[Narrow(key)] = ToJson(value);
  }
  return records.dump();
}

template <class Read>
HRESULT JsonRecordList::Get(BSTR name, VARIANT_BOOL* found, Read read) const {
  // Written before the search, so that a miss leaves it false. After a match it stays true even if
  // the read fails: for "RepelFactor" with the value 1.0, GetLong answers DISP_E_TYPEMISMATCH with
  // found set.
  RETURN_IF_FAILED(HandOut(false, found));
  const Variant wanted(TextOf(name));
  for (const NamedValues& record : records_) {
    const Variant* recordName = record.Find(u"name");
    const Variant* value = record.Find(u"value");
    // A record that has the name but no value is passed over, so a later one of the same name can
    // still answer. Otherwise the first match wins.
    if (!recordName || *recordName != wanted || !value) continue;
    *found = VARIANT_TRUE;
    return read(*value);
  }
  return E_INVALIDARG;
}

HRESULT JsonRecordList::GetBoolean(BSTR name, VARIANT_BOOL* value, VARIANT_BOOL* found) {
  return Get(name, found, [&](const Variant& held) {
    return held.vt == VT_BOOL ? HandOut(held.boolVal, value) : DISP_E_TYPEMISMATCH;
  });
}

HRESULT JsonRecordList::GetLong(BSTR name, int32_t* value, VARIANT_BOOL* found) {
  return Get(name, found,
             [&](const Variant& held) { return held.vt == VT_I4 ? HandOut(held.lVal, value) : DISP_E_TYPEMISMATCH; });
}

HRESULT JsonRecordList::GetDouble(BSTR name, double* value, VARIANT_BOOL* found) {
  return Get(name, found, [&](const Variant& held) {
    const std::optional<double> number = held.ToNumber();
    // Whole numbers pass as well, as JSON may write 1 for 1.0; booleans are refused even if they
    // convert.
    return number && held.vt != VT_BOOL ? HandOut(*number, value) : DISP_E_TYPEMISMATCH;
  });
}

HRESULT JsonRecordList::GetString(BSTR name, BSTR* value, VARIANT_BOOL* found) {
  return Get(name, found, [&](const Variant& held) {
    return held.vt == VT_BSTR ? HandOutText(TextOf(held.bstrVal), value) : DISP_E_TYPEMISMATCH;
  });
}

HRESULT JsonRecordList::AppendRecord(IJsonRecord* record) {
  const auto own = Query<INamedValues>(record);
  if (!own) return E_INVALIDARG;
  // The entries are copied, so a later Put on the record does not reach the list.
  records_.push_back(own->Values());
  return S_OK;
}

}  // namespace tevrin::host
