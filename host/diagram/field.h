// The description of one field of a table.
#pragma once

#include <optional>

#include "brimlet/string.h"
#include "component/object.h"
#include "interfaces/schema.h"

namespace tevrin::host {

struct ShapeDefinition {
  GeometryOption option;
  ComPtr<ISpatialReference> reference;
};

struct FieldDefinition {
  String name;
  // Only a shape field has one.
  std::optional<ShapeDefinition> shape;
};

constexpr GeometryOption GeometryOptionOf(ElementType type) {
  return type == ElementType::Link ? GeometryOption::Lines : GeometryOption::Points;
}

// Leads from a field, or from a geometry definition, to what it holds.
struct IHostField : Interface<"IHostField"> {
  virtual FieldDefinition& Definition() = 0;
};

// A geometry definition is served by a copy of its field.
class Field final : public Object<IField, IFieldCopy, IFieldDefinitionEdit, IGeometryDefinition,
                                  IGeometryDefinitionEdit, IHostField> {
 public:
  FieldDefinition& Definition() override { return definition; }

  HRESULT GetGeometryDefinition(IGeometryDefinition** out) override {
    if (!definition.shape) return E_FAIL;
    const auto copy = MakeObject<Field>();
    copy->definition = definition;
    return copy.CopyTo(out);
  }

  HRESULT PutGeometryDefinition(IGeometryDefinition* source) override {
    const auto own = Query<IHostField>(source);
    return own ? HandOut(own->Definition().shape, &definition.shape) : E_INVALIDARG;
  }

  HRESULT PutOption(GeometryOption option) override {
    return definition.shape ? HandOut(option, &definition.shape->option) : E_FAIL;
  }

  HRESULT CopyInto(IField* target) override {
    const auto own = Query<IHostField>(target);
    return own ? HandOut(definition, &own->Definition()) : E_INVALIDARG;
  }

  FieldDefinition definition;
};

}  // namespace tevrin::host
