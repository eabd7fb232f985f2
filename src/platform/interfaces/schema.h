// The element classes of a dataset: finding one, defining a new one, and making its elements.
#pragma once

#include "interfaces/attributes.h"
#include "interfaces/diagram.h"

namespace tevrin {

inline constexpr GUID FieldObject = GuidFromName("FieldObject");

// What a shape field holds.
struct IGeometryDefinition : Interface<"IGeometryDefinition"> {};

enum class GeometryOption : int32_t { Points = 1, Lines = 3 };

struct IGeometryDefinitionEdit : Interface<"IGeometryDefinitionEdit"> {
  virtual HRESULT PutOption(GeometryOption option) = 0;
};

struct IField : Interface<"IField"> {
  // A copy. Fails unless this is a shape field.
  virtual HRESULT GetGeometryDefinition(IGeometryDefinition** definition) = 0;
};

struct IFieldCopy : Interface<"IFieldCopy"> {
  virtual HRESULT CopyInto(IField* target) = 0;
};

struct IFieldDefinitionEdit : Interface<"IFieldDefinitionEdit"> {
  virtual HRESULT PutGeometryDefinition(IGeometryDefinition* definition) = 0;
};

// Where the elements of a class are stored. It also answers IElementClassHandle.
struct IElementClassData : Interface<"IElementClassData"> {
  virtual HRESULT GetTable(IFields** fields) = 0;
  virtual HRESULT GetShapeFieldName(BSTR* name) = 0;
};

struct IElementClassHandle : Interface<"IElementClassHandle"> {};

// Answered by an element class that its dataset knows, and whose elements can therefore be made.
struct IElementClassIdentity : Interface<"IElementClassIdentity"> {};

struct IEnumElementClass : Interface<"IEnumElementClass"> {
  // S_FALSE or no class at the end.
  virtual HRESULT Next(IElementClass** elementClass) = 0;
  virtual HRESULT Reset() = 0;
};

// Answered by a dataset.
struct IElementClassFinder : Interface<"IElementClassFinder"> {
  // Null, and no failure, for a name that no class has.
  virtual HRESULT FindElementClass(BSTR name, IElementClass** elementClass) = 0;
};

// Says which of its dataset's classes the diagrams of one kind may hold.
struct ITevrinDiagramTemplate : Interface<"ITevrinDiagramTemplate"> {
  virtual HRESULT GetDataset(ITevrinDataset** dataset) = 0;
  virtual HRESULT HasElementClass(IElementClass* elementClass, VARIANT_BOOL* has) = 0;
  virtual HRESULT AddElementClass(IElementClass* elementClass) = 0;
};

// The two below are answered by an in-memory diagram.

struct IElementClassAccess : Interface<"IElementClassAccess"> {
  virtual HRESULT OpenElementClasses(IEnumElementClass** classes) = 0;
  virtual HRESULT GetElementClassData(IElementClass* elementClass, IUnknown** data) = 0;
};

struct INodeOnLinkFactory : Interface<"INodeOnLinkFactory"> {
  // The place is a length along the link or, with asRatio, a fraction of it. The offset is the distance beside it.
  virtual HRESULT CreateNodeOnLink(IElementClassHandle* elementClass, ITevrinInMemoryFeatureLink* link, double along,
                                   VARIANT_BOOL asRatio, double offset, ITevrinInMemoryFeature** node) = 0;
};

}  // namespace tevrin
