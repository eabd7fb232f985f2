// The 32-bit statuses and 16-bit booleans that cross interfaces. A negative status is a failure.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

namespace tevrin {

using HRESULT = int32_t;

// Bits from 0x80000000 up wrap to negative numbers, on which Failed relies: 0x80004002 becomes
// -2147467262.
constexpr HRESULT MakeStatus(uint32_t bits) { return static_cast<HRESULT>(bits); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeStatus(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeStatus(0x80004002);
constexpr HRESULT E_POINTER = MakeStatus(0x80004003);
constexpr HRESULT E_FAIL = MakeStatus(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = MakeStatus(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeStatus(0x80070057);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeStatus(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeStatus(0x80020005);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeStatus(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeStatus(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeStatus(0x80040154);
constexpr HRESULT SELFREG_E_CLASS = MakeStatus(0x80040201);

constexpr bool Succeeded(HRESULT status) { return status >= 0; }
constexpr bool Failed(HRESULT status) { return status < 0; }

// Evaluates the expression once and leaves the enclosing function on failure; a success such as
// S_FALSE is dropped and the function goes on. The do-while makes it one statement, fit for an
// unbraced if with an else.
#define RETURN_IF_FAILED(expression)                           \
  do {                                                         \
    const ::tevrin::HRESULT checkedStatus = (expression);      \
    if (::tevrin::Failed(checkedStatus)) return checkedStatus; \
  } while (false)

// Runs the body of an interface operation so that no exception leaves it.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    // Lack of memory keeps a status of its own, which CreateObject turns back into std::bad_alloc.
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// The body of a plain get operation.
template <class T, class Value>
HRESULT HandOut(const Value& value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

using VARIANT_BOOL = int16_t;

// All 16 bits are set, so a bool converted directly, which gives 1, would not equal it.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Only -1 counts as true.
constexpr bool IsTrue(VARIANT_BOOL value) { return value == VARIANT_TRUE; }

// For a bool this is preferred to the equally well matching template, which would store true as 1.
// The inner call passes a VARIANT_BOOL, which fits the template exactly, so it does not come back
// here.
inline HRESULT HandOut(bool value, VARIANT_BOOL* out) { return HandOut(ToVariantBool(value), out); }

}  // namespace tevrin
