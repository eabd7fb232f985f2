// Reads the attributes of a feature.
#include "framework/algorithm.h"
#include "tevrinlib/feature_queries.h"

namespace tevrin {
namespace {

// The row's own key, field 0, does not count as an attribute.
constexpr int32_t kFirstAttribute = 1;

int32_t FieldIndex(const ComPtr<IFields>& fields, const BString& name) {
  int32_t index = -1;
  return fields && Succeeded(fields->FindField(name.Get(), &index)) ? index : -1;
}

void StoreAsText(const Variant& held, Variant& value) {
  if (const std::optional<String> text = held.ToText()) value = Variant(*text);
}

}  // namespace

HRESULT ReadFeatureAttribute(IRowBuffer* row, const BString& name, Variant& value, RelatedFallback fallback) {
  if (!row) return E_INVALIDARG;
  value = Variant::Null();
  ComPtr<IFields> fields;
  RETURN_IF_FAILED(row->GetFields(fields.Put()));
  if (!fields) return S_FALSE;

  Variant held;
  if (const int32_t index = FieldIndex(fields, name); index >= kFirstAttribute) {
    if (GetDomainCodeName(row, index, held) == S_OK || Succeeded(row->GetValue(index, held.Put()))) {
      StoreAsText(held, value);
    }
    return S_OK;
  }
  if (fallback == RelatedFallback::Off) return S_OK;

  const auto related =
      Query<IRowBuffer>(Fetch(Query<IRelatedObjectSource>(row), &IRelatedObjectSource::GetRelatedObject));
  if (!related) return S_FALSE;
  const int32_t index = FieldIndex(Fetch(related, &IRowBuffer::GetFields), name);
  if (index >= kFirstAttribute && Succeeded(related->GetValue(index, held.Put()))) StoreAsText(held, value);
  return S_OK;
}

}  // namespace tevrin
