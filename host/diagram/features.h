// The features of the in-memory diagram. The host works on their public fields; the library sees their interfaces.
//
// Coordinates are in the spatial reference of the feature's own table. A Diagram makes features and keeps the pointers
// between them valid.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "component/small_blocks.h"
#include "host/diagram/element_class.h"
#include "host/geometry/shapes.h"
#include "interfaces/events.h"

namespace tevrin::host {

class Link;

// The inner vertices of a link. A run reshapes links by the ten thousand, and most of them had no vertices before, so
// their room comes from the runtime's small blocks and not from the heap's longer path.
using LinkVertices = std::vector<WKSPoint, SmallBlockAllocator<WKSPoint>>;

class Feature : public Row {
 public:
  Feature(ElementClass* elementClass, String id) : Row(elementClass), name(std::move(id)) {}

  virtual ITevrinInMemoryFeature* AsInterface() = 0;
  // The host's side of a feature; null for one of another host.
  static Feature* Behind(IUnknown* feature);

  // The box around its shape.
  virtual WKSEnvelope BoxIn(ISpatialReference* target) const = 0;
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

  // The table's identity, as a query for IUnknown would give it.
  HRESULT GetTable(IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IUnknown>(this->table ? this->table->Identity() : nullptr).Detach();
    return S_OK;
  }
  HRESULT GetElementClass(IElementClass** out) override { return this->table.CopyTo(out); }
  HRESULT GetIsDisplayed(VARIANT_BOOL* out) override { return HandOut(this->displayed, out); }
  HRESULT GetName(BSTR* out) override { return HandOutText(this->name, out); }
  HRESULT Delete() override { return E_NOTIMPL; }
  HRESULT GetRelatedObject(IUnknown** out) override { return Query<IUnknown>(this->relatedObject).CopyTo(out); }
};

// A node; or, in a class of another element type, a drawing such as the frame of a container.
class Node final : public FeatureObject<ITevrinInMemoryFeatureNode, INodeShape, INodeSymbol, ITreeNodeRole> {
 public:
  Node(ElementClass* elementClass, String id, WKSPoint at);

  HRESULT QueryInterface(const GUID& iid, void** out) override;

  WKSEnvelope BoxIn(ISpatialReference* target) const override;
  void SavePosition() override { savedPosition = position; }
  void LeaveDiagram() override;

  HRESULT GetShape(IGeometry** shape) override;
  HRESULT SetShape(IGeometry* shape) override;
  HRESULT RestoreSavedPosition() override;
  HRESULT ResetToInitialPosition() override;
  HRESULT OpenLinkCursor(LinkSide side, ITevrinFeatureCursor** cursor) override;
  HRESULT OpenDirectedLinkCursor(LinkSide side, ITevrinFeatureCursor** cursor) override;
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
  void* FindInterface(const GUID& iid) final;

 private:
  template <class I>
  HRESULT HandOutShape(I** out);
  template <class I>
  [[gnu::noinline]] HRESULT HandOutMadeShape(I** out);
  [[gnu::noinline]] HRESULT HandOutMadeSymbolBox(IExtentRect** box);
};

class Link
    : public FeatureObject<ITevrinInMemoryFeatureLink, ILinkEndPoints, IAttachedLink, IAttachmentHost, IFeatureExtent> {
 public:
  Link(ElementClass* elementClass, String id, Node& start, Node& end, std::span<const WKSPoint> innerVertices);

  HRESULT QueryInterface(const GUID& iid, void** out) override;

  // From the from-node through the inner vertices to the to-node.
  std::vector<WKSPoint> Points() const;
  // The places of the from-node and the to-node, in the link's reference.
  std::array<WKSPoint, 2> Ends() const;

  WKSEnvelope BoxIn(ISpatialReference* target) const override;
  void SavePosition() override { savedVertices = vertices; }
  void LeaveDiagram() override;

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
  HRESULT OpenAttachmentCursor(ITevrinFeatureCursor** cursor) override;
  HRESULT GetExtent(ILayer* layer, IExtentRect** extent) override;

  const ComPtr<Node> from;
  const ComPtr<Node> to;
  LinkVertices vertices;
  LinkVertices initialVertices;
  LinkVertices savedVertices;
  FlowDirection flowDirection = FlowDirection::Unknown;
  // The link that this one is placed on, if any.
  ComPtr<Link> hostLink;
  std::vector<Feature*> attachedNodes;
  // What the link covered before the edit that is being reported; empty otherwise.
  WKSEnvelope extentBeforeEdit;

 protected:
  // Final, since the queries name it.
  void* FindInterface(const GUID& iid) final;

 private:
  [[gnu::noinline]] std::array<WKSPoint, 2> EndsInOtherReferences() const;
  [[gnu::noinline]] HRESULT HandOutMadeShape(IGeometry** shape);
};

// A point in the target reference; a failure stores nothing.
HRESULT ReadPoint(IShapePoint* point, ISpatialReference* target, WKSPoint& result);
// The points of a line in the target reference. The line itself stays as it is.
HRESULT ReadPoints(IShapeVertexList* line, ISpatialReference* target, std::vector<WKSPoint>& points);

// A list of features with a cursor.
class FeatureSet final : public Object<ITevrinFeatureCursor, IFeatureSetBuild> {
 public:
  explicit FeatureSet(const std::vector<Feature*>& features = {});

  HRESULT Next(ITevrinInMemoryFeature** feature) override;
  HRESULT Reset() override { return HandOut(size_t{0}, &next_); }
  HRESULT GetCount(int32_t* count) override { return HandOut(static_cast<int32_t>(features_.size()), count); }
  HRESULT AddFeature(ITevrinInMemoryFeature* feature) override;

 private:
  std::vector<ComPtr<ITevrinInMemoryFeature>> features_;
  size_t next_ = 0;
};

// A cursor over the features as they are now.
HRESULT OpenCursorOver(const std::vector<Feature*>& features, ITevrinFeatureCursor** cursor);

// A cursor over one of the lists that own a diagram's features, such as its nodes, as the list stands when the cursor
// is opened. A diagram only appends to those lists and keeps each feature as long as it lives, so the cursor holds the
// diagram rather than a reference on every feature, and counts no reference but that of the feature it hands out.
template <class T>
class OwnedListCursor final : public Object<ITevrinFeatureCursor> {
 public:
  OwnedListCursor(IUnknown* owner, const std::vector<ComPtr<T>>& features)
      : owner_(owner), features_(features), count_(features.size()) {}

  HRESULT Next(ITevrinInMemoryFeature** feature) override {
    if (!feature) return E_POINTER;
    if (next_ >= count_) {
      *feature = nullptr;
      return S_FALSE;
    }
    // The call is named, so that it needs no look-up, and the count is raised on the feature's own type.
    T* const next = features_[next_++].Get();
    next->AddRef();
    *feature = next->T::AsInterface();
    return S_OK;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT GetCount(int32_t* count) override { return HandOut(static_cast<int32_t>(count_), count); }

 private:
  const ComPtr<IUnknown> owner_;
  const std::vector<ComPtr<T>>& features_;
  const size_t count_;
  size_t next_ = 0;
};

template <class T>
HRESULT OpenCursorOver(IUnknown* owner, const std::vector<ComPtr<T>>& features, ITevrinFeatureCursor** cursor) {
  return HandOverNew(MakeObject<OwnedListCursor<T>>(owner, features), cursor);
}

}  // namespace tevrin::host
