// The attributes of a feature: a row of named fields.
#pragma once

#include "component/variant.h"

namespace tevrin {

struct IField;

struct IFields : Interface<"IFields"> {
  // -1 for a name that is not there. Field 0 is the row's own key.
  virtual HRESULT FindField(BSTR name, int32_t* index) = 0;
  virtual HRESULT GetField(int32_t index, IField** field) = 0;
  // What a code stands for in the field's coded-value domain. S_FALSE without a domain, or for a code outside it.
  virtual HRESULT GetCodeName(int32_t index, const VARIANT& code, BSTR* name) = 0;
};

struct IRowBuffer : Interface<"IRowBuffer"> {
  virtual HRESULT GetFields(IFields** fields) = 0;
  virtual HRESULT GetValue(int32_t index, VARIANT* value) = 0;
};

// Leads from a diagram feature to the object of the real network that it stands for.
struct IRelatedObjectSource : Interface<"IRelatedObjectSource"> {
  virtual HRESULT GetRelatedObject(IUnknown** object) = 0;
};

}  // namespace tevrin
