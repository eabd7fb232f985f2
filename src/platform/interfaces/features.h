// The elements of the host's in-memory diagram. Every shape that is handed out is the caller's own copy, in the
// spatial reference of the feature's table.
#pragma once

#include "interfaces/geometry.h"

namespace tevrin {

struct IField;
struct ILayer;
struct ITevrinLayer;
struct ITevrinInMemoryFeature;

enum class ElementType : int32_t { Node = 1, Link = 2, Drawing = 3, NodeOnLink = 4 };

// Which links of a node.
enum class LinkSide : int32_t { Outgoing = 1, Incoming = 2, All = 3 };

// How the flow runs along a link.
enum class FlowDirection : int32_t { Unknown = 0, WithLink = 1, AgainstLink = 2 };

struct ITevrinFeatureCursor : Interface<"ITevrinFeatureCursor"> {
  // S_FALSE or no feature at the end.
  virtual HRESULT Next(ITevrinInMemoryFeature** feature) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT GetCount(int32_t* count) = 0;
};

struct IElementClass : Interface<"IElementClass"> {
  virtual HRESULT GetElementType(ElementType* type) = 0;
  virtual HRESULT AddField(IField* field) = 0;
};

// Marks an element class whose features hold other features.
struct IContainerElementClass : Interface<"IContainerElementClass"> {};

struct ITevrinInMemoryFeature : Interface<"ITevrinInMemoryFeature"> {
  // The table answers ISpatialInfo.
  virtual HRESULT GetTable(IUnknown** table) = 0;
  virtual HRESULT GetShape(IGeometry** shape) = 0;
  // A node takes a point. A link takes its whole line and keeps the inner vertices: its ends follow its nodes.
  virtual HRESULT SetShape(IGeometry* shape) = 0;
  virtual HRESULT GetElementClass(IElementClass** elementClass) = 0;
  virtual HRESULT RestoreSavedPosition() = 0;
  virtual HRESULT ResetToInitialPosition() = 0;
  virtual HRESULT GetIsDisplayed(VARIANT_BOOL* isDisplayed) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  // Only a node placed on a link can be deleted.
  virtual HRESULT Delete() = 0;
};

struct ITevrinInMemoryFeatureNode : Interface<"ITevrinInMemoryFeatureNode", ITevrinInMemoryFeature> {
  // Hidden links too. A self loop comes once.
  virtual HRESULT OpenLinkCursor(LinkSide side, ITevrinFeatureCursor** links) = 0;
  // Likewise, but a self loop comes once for each of its ends that is asked for.
  virtual HRESULT OpenDirectedLinkCursor(LinkSide side, ITevrinFeatureCursor** links) = 0;
};

struct ITevrinInMemoryFeatureLink : Interface<"ITevrinInMemoryFeatureLink", ITevrinInMemoryFeature> {
  virtual HRESULT GetFromNode(ITevrinInMemoryFeatureNode** node) = 0;
  virtual HRESULT GetToNode(ITevrinInMemoryFeatureNode** node) = 0;
  // The elements at the two ends, which answer INodeShape.
  virtual HRESULT GetFromEndpoint(IUnknown** element) = 0;
  virtual HRESULT GetToEndpoint(IUnknown** element) = 0;
  virtual HRESULT GetFlowDirection(FlowDirection* direction) = 0;
};

struct INodeShape : Interface<"INodeShape"> {
  virtual HRESULT GetShape(IShapePoint** point) = 0;
  virtual HRESULT SetShape(IShapePoint* point) = 0;
};

struct INodeSymbol : Interface<"INodeSymbol"> {
  // The box that the layer draws the symbol in. Fails for a node without one.
  virtual HRESULT GetSymbolBox(ITevrinLayer* layer, IExtentRect** box) = 0;
  // Degrees, counter-clockwise.
  virtual HRESULT GetRotation(double* rotation) = 0;
  virtual HRESULT PutRotation(double rotation) = 0;
};

struct ITreeNodeRole : Interface<"ITreeNodeRole"> {
  virtual HRESULT GetIsRoot(VARIANT_BOOL* isRoot) = 0;
  virtual HRESULT GetIsEndNode(VARIANT_BOOL* isEndNode) = 0;
};

struct ILinkEndPoints : Interface<"ILinkEndPoints"> {
  // Where the link meets the ports of its nodes.
  virtual HRESULT GetFromPoint(ITevrinLayer* layer, IShapePoint** point) = 0;
  virtual HRESULT GetToPoint(ITevrinLayer* layer, IShapePoint** point) = 0;
  // The three below concern the inner vertices only.
  virtual HRESULT GetVertexCount(int32_t* count) = 0;
  virtual HRESULT PutVertices(IShapeVertexList* vertices) = 0;
  virtual HRESULT RemoveVertices() = 0;
};

struct IFeatureExtent : Interface<"IFeatureExtent"> {
  // While an edit is reported, it covers the feature's place both before and after.
  virtual HRESULT GetExtent(ILayer* layer, IExtentRect** extent) = 0;
};

// Answered by a link, for the nodes that are placed on it.
struct IAttachmentHost : Interface<"IAttachmentHost"> {
  virtual HRESULT OpenAttachmentCursor(ITevrinFeatureCursor** attached) = 0;
};

struct INodeOnLink : Interface<"INodeOnLink"> {};

// A node placed on a link, where it keeps its ratio along that link.
struct IAttachedNode : Interface<"IAttachedNode"> {
  virtual HRESULT GetHostFeature(ITevrinInMemoryFeatureLink** host) = 0;
};

// A link placed on another link, whose course it shares.
struct IAttachedLink : Interface<"IAttachedLink"> {
  virtual HRESULT GetHostFeature(ITevrinInMemoryFeatureLink** host) = 0;
};

}  // namespace tevrin
