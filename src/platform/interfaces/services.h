// The host's services: parameter stores, error reporting and cancellation.
#pragma once

#include "component/variant.h"

namespace tevrin {

inline constexpr GUID NamedValueSetObject = GuidFromName("NamedValueSetObject");
inline constexpr GUID ObjectHolderObject = GuidFromName("ObjectHolderObject");
inline constexpr GUID JsonRecordObject = GuidFromName("JsonRecordObject");
inline constexpr GUID JsonRecordListObject = GuidFromName("JsonRecordListObject");
inline constexpr GUID ErrorRaiserObject = GuidFromName("ErrorRaiserObject");

struct INamedValueSet : Interface<"INamedValueSet"> {
  // Fails for a name that the set does not hold.
  virtual HRESULT GetValue(BSTR name, VARIANT* value) = 0;
  virtual HRESULT SetValue(BSTR name, const VARIANT& value) = 0;
};

// Carries an object as a value of a property set.
struct IObjectHolder : Interface<"IObjectHolder"> {
  virtual HRESULT PutHeldObject(IUnknown* object) = 0;
  virtual HRESULT GetHeldObject(IUnknown** object) = 0;
};

struct IJsonRecord : Interface<"IJsonRecord"> {
  virtual HRESULT PutBoolean(BSTR key, VARIANT_BOOL value) = 0;
  virtual HRESULT PutLong(BSTR key, int32_t value) = 0;
  virtual HRESULT PutDouble(BSTR key, double value) = 0;
  virtual HRESULT PutString(BSTR key, BSTR value) = 0;
};

// Records of "name", "type" and "value". A getter reads the value of the record with the given name.
struct IJsonRecordList : Interface<"IJsonRecordList"> {
  virtual HRESULT GetBoolean(BSTR name, VARIANT_BOOL* value, VARIANT_BOOL* found) = 0;
  virtual HRESULT GetLong(BSTR name, int32_t* value, VARIANT_BOOL* found) = 0;
  virtual HRESULT GetDouble(BSTR name, double* value, VARIANT_BOOL* found) = 0;
  virtual HRESULT GetString(BSTR name, BSTR* value, VARIANT_BOOL* found) = 0;
  virtual HRESULT AppendRecord(IJsonRecord* record) = 0;
};

struct IErrorRaiser : Interface<"IErrorRaiser"> {
  // Answers the status with which the operation is to end. The text may be null.
  virtual HRESULT Raise(HRESULT code, const GUID& sourceInterface, BSTR text) = 0;
  virtual HRESULT Clear() = 0;
};

struct ICancelSignal : Interface<"ICancelSignal"> {
  // 0 asks the run to stop.
  virtual HRESULT QueryContinue(VARIANT_BOOL* proceed) = 0;
};

}  // namespace tevrin
