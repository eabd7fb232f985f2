// A class of diagram elements, which is also their table: it has their spatial reference and their fields.
#pragma once

#include <map>
#include <vector>

#include "brimlet/variant.h"
#include "component/object.h"
#include "interfaces/schema.h"

namespace tevrin::host {

class ElementClass final : public Object<IElementClass, IContainerElementClass, ISpatialInfo, IFields,
                                         IElementClassData, IElementClassHandle, IElementClassIdentity> {
 public:
  ElementClass(ElementType elementType, ISpatialReference* spatialReference)
      : type(elementType), reference(spatialReference) {}

  // The index of a field, which is added when it is new.
  int FieldNamed(const String& name);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Adds an entry to the field's coded-value domain.
  void NameCode(const String& field, Variant code, String name);

  HRESULT GetElementType(ElementType* out) override { return HandOut(type, out); }
  // A shape field gives the class its spatial reference.
  HRESULT AddField(IField* field) override;
  HRESULT GetTable(IFields** out) override { return ComPtr<IFields>(this).CopyTo(out); }
  HRESULT GetShapeFieldName(BSTR* out) override { return HandOutText(kShapeFieldName, out); }
  HRESULT GetField(int32_t index, IField** field) override;
  HRESULT GetSpatialReference(ISpatialReference** out) override { return reference.CopyTo(out); }
  HRESULT FindField(BSTR name, int32_t* index) override;
  HRESULT GetCodeName(int32_t index, const VARIANT& code, BSTR* name) override;

  const ElementType type;
  ComPtr<ISpatialReference> reference;
  bool isContainer = false;

 private:
  // The key field and the shape field have names that no attribute has.
  static constexpr std::u16string_view kKeyFieldName = u"\1key";
  static constexpr std::u16string_view kShapeFieldName = u"\1shape";

  struct CodedValue {
    int field;
    Variant code;
    String name;
  };

  void* FindInterface(const GUID& iid) override;

  std::map<String, int> fields_ = {{kKeyFieldName, 0}, {kShapeFieldName, 1}};
  std::vector<CodedValue> codedValues_;
};

// The attribute values of one feature, or of the object that a feature stands for.
class Row {
 public:
  explicit Row(ElementClass* rowTable) : table(rowTable) {}

  void SetAttribute(const String& field, Variant value) { values_[table->FieldNamed(field)] = std::move(value); }
  // A field that was never set is null.
  HRESULT GetValue(int32_t index, VARIANT* value) const;

  const ComPtr<ElementClass> table;

 private:
  std::map<int, Variant> values_;
};

// An object whose Data, a Row, is read through IRowBuffer.
template <class Data, class... Interfaces>
class RowObject : public Object<Interfaces..., IRowBuffer>, public Data {
 public:
  using Data::Data;

  HRESULT GetFields(IFields** fields) override { return this->table.CopyTo(fields); }
  HRESULT GetValue(int32_t index, VARIANT* value) override { return Data::GetValue(index, value); }
};

using RelatedObject = RowObject<Row>;

}  // namespace tevrin::host
