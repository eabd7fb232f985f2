// A node placed on a link, such as a crossing mark or a valve. It keeps its ratio along the link, so it follows every
// change of that link, and it has no links of its own.
#pragma once

#include <list>

#include "host/diagram/features.h"

namespace tevrin::host {

class NodeOnLink
    : public FeatureObject<ITevrinInMemoryFeatureNode, INodeShape, INodeSymbol, INodeOnLink, IAttachedNode> {
 public:
  using List = std::list<ComPtr<NodeOnLink>>;

  NodeOnLink(ElementClass* elementClass, String id, Link& link, double ratioAlongLink)
      : FeatureObject(elementClass, std::move(id)), hostLink(&link), ratio(ratioAlongLink) {}

  // Joins its link and a list of the diagram, until it is deleted.
  void Enter(List& list);
  // In the spatial reference of the link.
  WKSPoint Position() const;

  WKSEnvelope BoxIn(ISpatialReference* target) const override;
  void SavePosition() override {}
  void LeaveDiagram() override { list_ = nullptr; }

  HRESULT GetShape(IGeometry** shape) override;
  HRESULT GetShape(IShapePoint** point) override;
  // Both slide to the nearest place on the link.
  HRESULT SetShape(IGeometry* shape) override { return SetShape(Query<IShapePoint>(shape).Get()); }
  HRESULT SetShape(IShapePoint* point) override;
  HRESULT RestoreSavedPosition() override { return S_OK; }
  HRESULT ResetToInitialPosition() override { return S_OK; }
  HRESULT Delete() override;
  HRESULT OpenLinkCursor(LinkSide /*side*/, ITevrinFeatureCursor** out) override { return OpenCursorOver({}, out); }
  HRESULT OpenDirectedLinkCursor(LinkSide side, ITevrinFeatureCursor** out) override {
    return OpenLinkCursor(side, out);
  }
  HRESULT GetSymbolBox(ITevrinLayer* /*layer*/, IExtentRect** /*box*/) override { return E_FAIL; }
  HRESULT GetRotation(double* out) override { return HandOut(rotation.value_or(0), out); }
  HRESULT PutRotation(double degrees) override { return rotation ? HandOut(degrees, &rotation) : E_FAIL; }
  HRESULT GetHostFeature(ITevrinInMemoryFeatureLink** out) override { return hostLink.CopyTo(out); }

  const ComPtr<Link> hostLink;
  double ratio;
  // None for a symbol that does not turn, as the ring of a crossing mark.
  std::optional<double> rotation;

 private:
  List* list_ = nullptr;
  List::iterator entry_;
};

}  // namespace tevrin::host
