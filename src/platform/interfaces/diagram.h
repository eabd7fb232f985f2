// The host's diagram: the layer that an algorithm runs on, and what is reached from it.
#pragma once

#include "interfaces/features.h"

namespace tevrin {

struct ITevrinAlgorithm;
struct ITevrinDiagramTemplate;

inline constexpr GUID RelationControllerObject = GuidFromName("RelationControllerObject");

// Any layer of the map.
struct ILayer : Interface<"ILayer"> {};

enum class DefinitionChange : int32_t { ElementClasses = 5 };

struct ITevrinDataset : Interface<"ITevrinDataset"> {
  virtual HRESULT GetDesignMode(VARIANT_BOOL* isOn) = 0;
  virtual HRESULT PutDesignMode(VARIANT_BOOL isOn) = 0;
  // Only in design mode.
  virtual HRESULT CreateElementClass(BSTR name, ElementType type, IElementClass** elementClass) = 0;
  virtual HRESULT CommitDefinitionChange(DefinitionChange change, IUnknown* detail) = 0;
};

struct INamedObject : Interface<"INamedObject"> {
  virtual HRESULT GetName(BSTR* name) = 0;
};

// Answered by a dataset whose listeners want to know about runs.
struct IAlgorithmRunNotifier : Interface<"IAlgorithmRunNotifier"> {
  virtual HRESULT NotifyExecuted(ILayer* layer, ITevrinAlgorithm* algorithm) = 0;
  // A listener vetoes the run by clearing proceed.
  virtual HRESULT NotifyExecuting(ILayer* layer, ITevrinAlgorithm* algorithm, VARIANT_BOOL* proceed) = 0;
};

struct ITevrinDiagramClass : Interface<"ITevrinDiagramClass"> {
  virtual HRESULT GetDataset(ITevrinDataset** dataset) = 0;
};

// Also answers ISpatialInfo.
struct ITevrinDiagram : Interface<"ITevrinDiagram"> {
  virtual HRESULT GetDiagramClass(ITevrinDiagramClass** diagramClass) = 0;
  virtual HRESULT GetDiagramName(BSTR* name) = 0;
};

struct IDiagramProperties : Interface<"IDiagramProperties"> {
  // The diagram class that owns the diagram. It answers INamedObject.
  virtual HRESULT GetClassObject(IUnknown** classObject) = 0;
};

struct IDiagramOptions : Interface<"IDiagramOptions"> {
  // Whether the diagram has saved positions to go back to.
  virtual HRESULT GetRestoreEnabled(VARIANT_BOOL* isEnabled) = 0;
};

// The companion is held while many features of the diagram are reset.
struct IDiagramCompanion : Interface<"IDiagramCompanion"> {
  virtual HRESULT GetCompanion(IUnknown** companion) = 0;
};

// Also answers ISpatialInfo.
struct ITevrinInMemoryDiagram : Interface<"ITevrinInMemoryDiagram"> {
  // Every feature of the type, hidden ones too, in diagram order.
  virtual HRESULT OpenFeatureCursor(ElementType type, ITevrinFeatureCursor** features) = 0;
  virtual HRESULT OpenClassCursor(IElementClass* elementClass, ITevrinFeatureCursor** features) = 0;
  virtual HRESULT GetDiagramTemplate(ITevrinDiagramTemplate** diagramTemplate) = 0;
};

struct IDiagramProperty : Interface<"IDiagramProperty"> {
  // S_FALSE when it has no value for that diagram.
  virtual HRESULT GetValue(ITevrinInMemoryDiagram* diagram, VARIANT* value) = 0;
};

// Answered by an in-memory diagram that has named properties.
struct IDiagramPropertySet : Interface<"IDiagramPropertySet"> {
  // Fails for a name that is not there. The library passes -1 for `reserved`.
  virtual HRESULT FindProperty(BSTR name, int32_t reserved, IDiagramProperty** property) = 0;
};

struct IDiagramAlgorithmInfo : Interface<"IDiagramAlgorithmInfo"> {
  virtual HRESULT PutLastAlgorithm(BSTR classIdText) = 0;
};

// Also answers ILayer.
struct ITevrinLayer : Interface<"ITevrinLayer"> {
  virtual HRESULT GetDiagram(ITevrinDiagram** diagram) = 0;
  virtual HRESULT GetInMemoryDiagram(ITevrinInMemoryDiagram** diagram) = 0;
  virtual HRESULT GetIsEditable(VARIANT_BOOL* isEditable) = 0;
  virtual HRESULT Refresh() = 0;
};

enum class LayerFeatures : int32_t { Selected = 0 };

struct ILayerFeatureSet : Interface<"ILayerFeatureSet"> {
  // In diagram order.
  virtual HRESULT OpenCursor(LayerFeatures which, ITevrinFeatureCursor** features) = 0;
};

// Answered by a layer that shows each element class in a layer of its own.
struct ISublayerCollection : Interface<"ISublayerCollection"> {
  virtual HRESULT GetSublayerCount(int32_t* count) = 0;
  virtual HRESULT GetSublayer(int32_t index, ILayer** sublayer) = 0;
};

// A sublayer may answer the two below.

struct ISublayerClass : Interface<"ISublayerClass"> {
  virtual HRESULT GetElementClass(IElementClass** elementClass) = 0;
};

struct ISublayerSelection : Interface<"ISublayerSelection"> {
  virtual HRESULT GetSelectedCount(int32_t* count) = 0;
};

// The displayed features that meet the area inside a closed ring, in diagram order. The host may add features that
// only come near it.
struct ILayerSearch : Interface<"ILayerSearch"> {
  virtual HRESULT SearchByElementClass(IElementClass* elementClass, IGeometry* ring, ITevrinFeatureCursor** found) = 0;
  virtual HRESULT SearchByElementType(ElementType type, IGeometry* ring, ITevrinFeatureCursor** found) = 0;
};

// Answered by a layer that wants to know before elements are made or deleted.
struct ILayerUpdate : Interface<"ILayerUpdate"> {
  virtual HRESULT PrepareUpdate() = 0;
};

struct ILayerSymbols : Interface<"ILayerSymbols"> {
  // Whether the layer draws node symbols with their rotation.
  virtual HRESULT GetRotatesNodes(VARIANT_BOOL* rotates) = 0;
};

struct ITevrinRelationController : Interface<"ITevrinRelationController"> {
  // What a container holds directly.
  virtual HRESULT OpenContentsCursor(ITevrinInMemoryFeature* container, ITevrinFeatureCursor** contents) = 0;
};

struct IRelationRefresh : Interface<"IRelationRefresh"> {
  virtual HRESULT Refresh(int32_t reserved, ITevrinLayer* layer) = 0;
};

}  // namespace tevrin
