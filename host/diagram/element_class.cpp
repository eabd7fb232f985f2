#include "host/diagram/element_class.h"

namespace tevrin::host {

int ElementClass::FieldNamed(const String& name) { return fields_.try_emplace(name, FieldCount()).first->second; }

void ElementClass::NameCode(const String& field, Variant code, String name) {
  codedValues_.push_back({FieldNamed(field), std::move(code), std::move(name)});
}

HRESULT ElementClass::FindField(BSTR name, int32_t* index) {
  const auto entry = fields_.find(TextOf(name));
  return HandOut(entry == fields_.end() ? -1 : entry->second, index);
}

HRESULT ElementClass::GetCodeName(int32_t index, const VARIANT& code, BSTR* name) {
  const Variant wanted(code);
  for (const CodedValue& entry : codedValues_) {
    if (entry.field == index && entry.code == wanted) return HandOutText(entry.name, name);
  }
  return S_FALSE;
}

void* ElementClass::FindInterface(const GUID& iid) {
  return iid == IContainerElementClass::kIid && !isContainer ? nullptr : Object::FindInterface(iid);
}

HRESULT Row::GetValue(int32_t index, VARIANT* value) const {
  if (index < 0 || index >= table->FieldCount()) return E_INVALIDARG;
  const auto entry = values_.find(index);
  return VariantCopy(value, entry == values_.end() ? Variant::Null() : entry->second);
}

}  // namespace tevrin::host
