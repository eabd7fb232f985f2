// The features of the in-memory diagram. The host works on their public fields; the library sees their interfaces.
//
// Coordinates are in the spatial reference of the feature's own table. A Diagram makes features and keeps the pointers
// between them valid.
#pragma once

#include <optional>

#include "host/diagram/element_class.h"
#include "host/diagram/link_ratio.h"

namespace tevrin::host {

class Link;

class Feature : public Row {
 public:
  Feature(ElementClass* elementClass, String id) : Row(elementClass), name(std::move(id)) {}

  virtual ITevrinInMemoryFeature* AsInterface() = 0;
  // The host's side of a feature; null for one of another host.
  static Feature* Behind(IUnknown* feature);

  // Makes the present place the saved one.
  virtual void SavePosition() = 0;
  // Drops the pointers to other features, for the library may hold a feature longer than its diagram lives.
  virtual void LeaveDiagram() { contents.clear(); }

  ISpatialReference* Reference() const { return table->reference.Get(); }

  const String name;
  bool displayed = true;
  bool selected = false;
  // What it holds, when its class is a container class.
  std::vector<Feature*> contents;
  ComPtr<RelatedObject> relatedObject;

 protected:
  ~Feature() = default;
};

// Leads from the interfaces of a feature to its host side.
struct IHostFeature : Interface<"IHostFeature"> {
  virtual Feature* HostSide() = 0;
};

// The operations that every feature has.
template <class Primary, class... Interfaces>
class FeatureObject : public RowObject<Feature, Primary, Interfaces..., IRelatedObjectSource, IHostFeature> {
 public:
  using FeatureObject::RowObject::RowObject;

  ITevrinInMemoryFeature* AsInterface() override { return static_cast<Primary*>(this); }
  Feature* HostSide() override { return this; }

  HRESULT GetTable(IUnknown** out) override { return Query<IUnknown>(this->table).CopyTo(out); }
  HRESULT GetElementClass(IElementClass** out) override { return this->table.CopyTo(out); }
  HRESULT GetIsDisplayed(VARIANT_BOOL* out) override { return HandOut(this->displayed, out); }
  HRESULT GetName(BSTR* out) override { return HandOutText(this->name, out); }
  HRESULT GetRelatedObject(IUnknown** out) override { return Query<IUnknown>(this->relatedObject).CopyTo(out); }
};

// A node; or, in a class of another element type, a drawing such as the frame of a container.
class Node : public FeatureObject<ITevrinInMemoryFeatureNode, INodeShape, INodeSymbol, ITreeNodeRole> {
 public:
  Node(ElementClass* elementClass, String id, WKSPoint at);

  void SavePosition() override { savedPosition = position; }
  void LeaveDiagram() override;

  HRESULT GetShape(IGeometry** shape) override;
  HRESULT SetShape(IGeometry* shape) override;
  HRESULT RestoreSavedPosition() override;
  HRESULT ResetToInitialPosition() override;
  HRESULT OpenLinkCursor(LinkSide side, ITevrinFeatureCursor** cursor) override;
  HRESULT GetShape(IShapePoint** point) override;
  HRESULT SetShape(IShapePoint* point) override;
  HRESULT GetSymbolBox(ITevrinLayer* layer, IExtentRect** box) override;
  HRESULT GetRotation(double* out) override { return HandOut(rotation, out); }
  HRESULT PutRotation(double degrees) override;
  HRESULT GetIsRoot(VARIANT_BOOL* out) override { return HandOut(isRoot, out); }
  HRESULT GetIsEndNode(VARIANT_BOOL* out) override { return HandOut(isEnd, out); }

  WKSPoint position;
  WKSPoint initialPosition;
  WKSPoint savedPosition;
  // The width and height of the symbol, when there is one.
  std::optional<WKSPoint> size;
  double rotation = 0;
  bool isRoot = false;
  bool isEnd = false;
  // In diagram order.
  std::vector<Link*> links;

 protected:
  void* FindInterface(const GUID& iid) override;
};

class Link : public FeatureObject<ITevrinInMemoryFeatureLink, ILinkEndPoints, IAttachedLink> {
 public:
  Link(ElementClass* elementClass, String id, Node& start, Node& end, std::vector<WKSPoint> innerVertices);

  // From the from-node through the inner vertices to the to-node.
  std::vector<WKSPoint> Points() const;

  void SavePosition() override { savedVertices = vertices; }

  HRESULT GetShape(IGeometry** shape) override;
  HRESULT SetShape(IGeometry* shape) override;
  HRESULT RestoreSavedPosition() override;
  HRESULT ResetToInitialPosition() override;
  HRESULT GetFromNode(ITevrinInMemoryFeatureNode** node) override { return from.CopyTo(node); }
  HRESULT GetToNode(ITevrinInMemoryFeatureNode** node) override { return to.CopyTo(node); }
  HRESULT GetFromEndpoint(IUnknown** element) override { return Query<IUnknown>(from).CopyTo(element); }
  HRESULT GetToEndpoint(IUnknown** element) override { return Query<IUnknown>(to).CopyTo(element); }
  HRESULT GetFlowDirection(FlowDirection* out) override { return HandOut(flowDirection, out); }
  HRESULT GetFromPoint(ITevrinLayer* layer, IShapePoint** point) override;
  HRESULT GetToPoint(ITevrinLayer* layer, IShapePoint** point) override;
  HRESULT GetVertexCount(int32_t* count) override { return HandOut(static_cast<int32_t>(vertices.size()), count); }
  HRESULT PutVertices(IShapeVertexList* list) override;
  HRESULT RemoveVertices() override;
  HRESULT GetHostFeature(ITevrinInMemoryFeatureLink** out) override { return hostLink.CopyTo(out); }

  const ComPtr<Node> from;
  const ComPtr<Node> to;
  std::vector<WKSPoint> vertices;
  std::vector<WKSPoint> initialVertices;
  std::vector<WKSPoint> savedVertices;
  FlowDirection flowDirection = FlowDirection::Unknown;
  // The link that this one is placed on, if any.
  ComPtr<Link> hostLink;

 protected:
  void* FindInterface(const GUID& iid) override;
};

// A node placed on a link, such as a crossing mark. It keeps its ratio along the link, so it follows every change.
class NodeOnLink : public FeatureObject<ITevrinInMemoryFeature, IAttachedNode> {
 public:
  NodeOnLink(ElementClass* elementClass, String id, Link& link, double ratioAlongLink)
      : FeatureObject(elementClass, std::move(id)), hostLink(&link), ratio(ratioAlongLink) {}

  // In the spatial reference of the link.
  WKSPoint Position() const { return PointAtRatio(hostLink->Points(), ratio); }

  void SavePosition() override {}

  HRESULT GetShape(IGeometry** shape) override;
  // Slides to the nearest place on the link.
  HRESULT SetShape(IGeometry* shape) override;
  HRESULT RestoreSavedPosition() override { return S_OK; }
  HRESULT ResetToInitialPosition() override { return S_OK; }
  HRESULT GetHostFeature(ITevrinInMemoryFeatureLink** out) override { return hostLink.CopyTo(out); }

  const ComPtr<Link> hostLink;
  double ratio;
};

// A cursor over the features as they are now.
HRESULT OpenCursorOver(const std::vector<Feature*>& features, ITevrinFeatureCursor** cursor);

}  // namespace tevrin::host
