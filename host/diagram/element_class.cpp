/*
 * Numbers the fields of a class and reads rows and code names by those numbers. A field keeps its
 * index for good, because rows and coded values refer to it by index and not by name.
 */
#include "host/diagram/element_class.h"

#include "host/diagram/field.h"

namespace tevrin::host {

// The count is taken before the insertion, so the first attribute gets 2, after the key at 0 and
// the shape at 1. A known name keeps its index.
int ElementClass::FieldNamed(const String& name) { return fields_.try_emplace(name, FieldCount()).first->second; }

void ElementClass::NameCode(const String& field, Variant code, String name) {
  codedValues_.push_back({FieldNamed(field), std::move(code), std::move(name)});
}

HRESULT ElementClass::FindField(BSTR name, int32_t* index) {
  const auto entry = fields_.find(TextOf(name));
  return HandOut(entry == fields_.end() ? -1 : entry->second, index);
}

HRESULT ElementClass::GetField(int32_t index, IField** field) {
  const auto entry = std::ranges::find(fields_, index, &decltype(fields_)::value_type::second);
  if (entry == fields_.end()) return E_INVALIDARG;
  const auto described = MakeObject<Field>();
  described->definition.name = entry->first;
  if (entry->first == kShapeFieldName) described->definition.shape = {GeometryOptionOf(type), reference};
  return described.CopyTo(field);
}

HRESULT ElementClass::AddField(IField* field) {
  const auto own = Query<IHostField>(field);
  if (!own) return E_INVALIDARG;
  const auto& [name, shape] = own->Definition();
  // Checked before anything changes, so a refused field leaves the class as it was.
  if (shape && shape->option != GeometryOptionOf(type)) return E_INVALIDARG;
  if (shape) reference = shape->reference;
  FieldNamed(name);
  return S_OK;
}

HRESULT ElementClass::GetCodeName(int32_t index, const VARIANT& code, BSTR* name) {
  const Variant wanted(code);
  for (const CodedValue& entry : codedValues_) {
    // Where a code was named twice, the earlier name wins.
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
  // The table may have gained fields through other rows: with four fields, a row that set only 2
  // reads 3 as null, while 4 is refused.
  return VariantCopy(value, entry == values_.end() ? Variant::Null() : entry->second);
}

}  // namespace tevrin::host
