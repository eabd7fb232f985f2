// The JSON form of an algorithm's parameters: [{"name": "RepelFactor", "type": "Double", "value": 1.0}, ...]
#pragma once

#include "host/services/named_value_set.h"

namespace tevrin::host {

class JsonRecord final : public Object<IJsonRecord, INamedValues> {
 public:
  HRESULT PutBoolean(BSTR key, VARIANT_BOOL value) override;
  HRESULT PutLong(BSTR key, int32_t value) override { return Put(key, Variant(value)); }
  HRESULT PutDouble(BSTR key, double value) override { return Put(key, Variant(value)); }
  HRESULT PutString(BSTR key, BSTR value) override { return Put(key, Variant(TextOf(value))); }
  const NamedValues& Values() const override { return values_; }

 private:
  HRESULT Put(BSTR key, Variant value);

  NamedValues values_;
};

struct IJsonText : Interface<"IJsonText"> {
  virtual std::string ToText() const = 0;
};

// A getter fails for a name that the list does not hold, and for a value of another kind.
class JsonRecordList : public Object<IJsonRecordList, IJsonText> {
 public:
  // Null for a text that is not an array of flat objects.
  static ComPtr<JsonRecordList> FromText(std::string_view text);
  std::string ToText() const override;

  HRESULT GetBoolean(BSTR name, VARIANT_BOOL* value, VARIANT_BOOL* found) override;
  HRESULT GetLong(BSTR name, int32_t* value, VARIANT_BOOL* found) override;
  HRESULT GetDouble(BSTR name, double* value, VARIANT_BOOL* found) override;
  HRESULT GetString(BSTR name, BSTR* value, VARIANT_BOOL* found) override;
  HRESULT AppendRecord(IJsonRecord* record) override;

 private:
  template <class Read>
  HRESULT Get(BSTR name, VARIANT_BOOL* found, Read read) const;

  std::vector<NamedValues> records_;
};

}  // namespace tevrin::host
