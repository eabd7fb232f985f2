// The in-memory diagram of the stand-in host, and the layer that shows it.
#pragma once

#include "host/diagram/dataset.h"
#include "host/diagram/features.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {

class Diagram : public Object<ITevrinDiagram, ITevrinInMemoryDiagram, ISpatialInfo, IDiagramAlgorithmInfo,
                              IDiagramOptions, IDiagramCompanion> {
 public:
  explicit Diagram(const ReferenceSettings& settings = {});
  ~Diagram() override;

  // A new feature's place is also its initial and its saved one.
  Node& AddNode(String id, WKSPoint at);
  Link& AddLink(String id, Node& from, Node& to, std::vector<WKSPoint> vertices = {});
  // A container that is a node, or one that is only a frame around its contents.
  Node& AddContainer(String id, WKSPoint at, std::vector<Feature*> contents, ElementType type = ElementType::Node);
  NodeOnLink& AddCrossMark(String id, Link& link, double ratio);

  // In diagram order.
  const std::vector<ComPtr<Node>>& Nodes() const { return nodes_; }
  const std::vector<ComPtr<Link>>& Links() const { return links_; }
  const std::vector<ComPtr<NodeOnLink>>& CrossMarks() const { return crossMarks_; }
  std::vector<Feature*> Features() const;

  void SavePositions();

  HRESULT GetDiagramClass(ITevrinDiagramClass** out) override { return diagramClass.CopyTo(out); }
  HRESULT GetDiagramName(BSTR* out) override { return HandOutText(name, out); }
  HRESULT OpenFeatureCursor(ElementType type, ITevrinFeatureCursor** cursor) override;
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
  // The class identifier of the algorithm that ran last.
  String lastAlgorithm;

 private:
  std::vector<ComPtr<Node>> nodes_;
  std::vector<ComPtr<Link>> links_;
  std::vector<ComPtr<Node>> drawings_;
  const ComPtr<ElementClass> crossMarkClass_ = MakeObject<ElementClass>(ElementType::NodeOnLink, reference.Get());
  std::vector<ComPtr<NodeOnLink>> crossMarks_;
};

// Lets the relation controller reach the layer that it refreshes.
struct IHostLayer : Interface<"IHostLayer"> {
  virtual void RefreshRelations() = 0;
};

class Layer : public Object<ITevrinLayer, ILayer, ILayerFeatureSet, IHostLayer> {
 public:
  explicit Layer(ComPtr<Diagram> shown) : diagram(std::move(shown)) {}

  HRESULT GetDiagram(ITevrinDiagram** out) override { return diagram.CopyTo(out); }
  HRESULT GetInMemoryDiagram(ITevrinInMemoryDiagram** out) override { return diagram.CopyTo(out); }
  HRESULT GetIsEditable(VARIANT_BOOL* out) override { return HandOut(editable, out); }
  HRESULT Refresh() override;
  // A hidden feature does not count as selected.
  HRESULT OpenCursor(LayerFeatures which, ITevrinFeatureCursor** cursor) override;
  void RefreshRelations() override { ++relationRefreshCount; }

  const ComPtr<Diagram> diagram;
  bool editable = true;
  // Nothing here is drawn from a cache, so a refresh is only counted.
  int refreshCount = 0;
  int relationRefreshCount = 0;
};

}  // namespace tevrin::host
