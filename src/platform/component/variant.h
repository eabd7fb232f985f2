// A tagged value, as it crosses interfaces. It owns its text or its reference; Variant manages that.
#pragma once

#include "component/unknown.h"

namespace tevrin {

enum VARTYPE : uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_I8 = 20,
};

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    int64_t llVal = 0;
    int16_t iVal;
    int32_t lVal;
    float fltVal;
    double dblVal;
    BSTR bstrVal;
    HRESULT scode;
    VARIANT_BOOL boolVal;
    IUnknown* punkVal;
  };
};

void VariantClear(VARIANT* value) noexcept;

// Replaces the target by a copy of the source. A failure leaves the target as it was.
HRESULT VariantCopy(VARIANT* target, const VARIANT& source) noexcept;

}  // namespace tevrin
