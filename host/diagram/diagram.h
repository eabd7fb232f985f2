// The in-memory diagram of the stand-in host.
#pragma once

#include "host/diagram/dataset.h"
#include "host/diagram/node_on_link.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {

// The value that a named property had when it was looked up.
class DiagramProperty final : public Object<IDiagramProperty> {
 public:
  explicit DiagramProperty(Variant value) : value_(std::move(value)) {}

  HRESULT GetValue(ITevrinInMemoryDiagram* diagram, VARIANT* value) override;

 private:
  const Variant value_;
};

class Diagram : public Object<ITevrinDiagram, ITevrinInMemoryDiagram, ISpatialInfo, IDiagramAlgorithmInfo,
                              IDiagramOptions, IDiagramCompanion, IDiagramProperties, IDiagramPropertySet,
                              IElementClassAccess, INodeOnLinkFactory> {
 public:
  explicit Diagram(const ReferenceSettings& settings = {});
  ~Diagram() override;

  // A new feature's place is also its initial and its saved one.
  Node& AddNode(String id, WKSPoint at);
  Link& AddLink(String id, Node& from, Node& to, std::vector<WKSPoint> vertices = {});
  // A container that is a node, or one that is only a frame around its contents.
  Node& AddContainer(String id, WKSPoint at, std::vector<Feature*> contents, ElementType type = ElementType::Node);
  NodeOnLink& AddNodeOnLink(ElementClass& elementClass, String id, Link& link, double ratio);
  // Defines the class of crossing marks where the dataset has none yet.
  NodeOnLink& AddCrossMark(String id, Link& link, double ratio);

  // In diagram order.
  const std::vector<ComPtr<Node>>& Nodes() const { return nodes_; }
  const std::vector<ComPtr<Link>>& Links() const { return links_; }
  std::vector<ComPtr<NodeOnLink>> CrossMarks() const;
  std::vector<Feature*> FeaturesOf(ElementType type) const;
  std::vector<Feature*> FeaturesOf(IElementClass* elementClass) const;
  std::vector<Feature*> Features() const;
  // Visits every feature in the order of Features(), without a list of them all.
  template <class Visit>
  void VisitFeatures(Visit visit) const {
    for (const auto& node : nodes_) visit(node.Get());
    for (const auto& link : links_) visit(link.Get());
    for (const auto& drawing : drawings_) visit(drawing.Get());
    for (const auto& [place, list] : nodesOnLinks_) {
      for (const auto& node : list) visit(node.Get());
    }
  }

  void SavePositions();

  HRESULT GetDiagramClass(ITevrinDiagramClass** out) override { return diagramClass.CopyTo(out); }
  HRESULT GetDiagramName(BSTR* out) override { return HandOutText(name, out); }
  HRESULT GetClassObject(IUnknown** out) override { return Query<IUnknown>(diagramClass).CopyTo(out); }
  HRESULT FindProperty(BSTR propertyName, int32_t reserved, IDiagramProperty** property) override;
  HRESULT OpenFeatureCursor(ElementType type, ITevrinFeatureCursor** cursor) override;
  HRESULT OpenClassCursor(IElementClass* elementClass, ITevrinFeatureCursor** cursor) override;
  HRESULT GetDiagramTemplate(ITevrinDiagramTemplate** out) override { return diagramClass.CopyTo(out); }
  HRESULT OpenElementClasses(IEnumElementClass** classes) override { return diagramClass->OpenElementClasses(classes); }
  HRESULT GetElementClassData(IElementClass* elementClass, IUnknown** data) override;
  // Only for a class of the diagram's template, at a ratio, and on the link itself.
  HRESULT CreateNodeOnLink(IElementClassHandle* elementClass, ITevrinInMemoryFeatureLink* link, double along,
                           VARIANT_BOOL asRatio, double offset, ITevrinInMemoryFeature** node) override;
  HRESULT GetSpatialReference(ISpatialReference** out) override { return reference.CopyTo(out); }
  HRESULT PutLastAlgorithm(BSTR classIdText) override;
  HRESULT GetRestoreEnabled(VARIANT_BOOL* out) override { return HandOut(restoreEnabled, out); }
  HRESULT GetCompanion(IUnknown** out) override { return Query<IUnknown>(diagramClass).CopyTo(out); }

  String name = u"Diagram";
  ComPtr<DiagramClass> diagramClass = MakeObject<DiagramClass>();
  ComPtr<ISpatialReference> reference;
  // They start with the diagram's spatial reference.
  const ComPtr<ElementClass> nodeClass;
  const ComPtr<ElementClass> linkClass;
  bool restoreEnabled = true;
  std::map<String, Variant> properties;
  // The class identifier of the algorithm that ran last.
  String lastAlgorithm;

 private:
  std::vector<ComPtr<Node>> nodes_;
  std::vector<ComPtr<Link>> links_;
  std::vector<ComPtr<Node>> drawings_;
  // By class, in the order of the template.
  std::map<size_t, NodeOnLink::List> nodesOnLinks_;
};

}  // namespace tevrin::host
