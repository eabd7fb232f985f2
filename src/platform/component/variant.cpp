/*
 * Releases or duplicates the text or reference that a tagged value owns; every other type is
 * copied as plain bits.
 */
#include "component/variant.h"

namespace tevrin {

void VariantClear(VARIANT* value) noexcept {
  // Emptied first, so a Release that leads back to this value finds nothing to release twice.
  const VARIANT old = std::exchange(*value, {});
  if (old.vt == VT_BSTR) SysFreeString(old.bstrVal);
  if (old.vt == VT_UNKNOWN && old.punkVal) old.punkVal->Release();
}

HRESULT VariantCopy(VARIANT* target, const VARIANT& source) noexcept {
  if (!target) return E_POINTER;
  VARIANT copy = source;
  if (copy.vt == VT_BSTR && copy.bstrVal) RETURN_IF_FAILED(HandOutText(TextOf(source.bstrVal), &copy.bstrVal));
  if (copy.vt == VT_UNKNOWN && copy.punkVal) copy.punkVal->AddRef();
  // Only now, with the copy owning its own text or reference, can target and source be the same
  // value.
  VariantClear(target);
  *target = copy;
  return S_OK;
}

}  // namespace tevrin
