#include "host/diagram/diagram.h"

namespace tevrin::host {
namespace {

template <class Kind>
void AppendTo(std::vector<Feature*>& features, const std::vector<ComPtr<Kind>>& list) {
  for (const auto& feature : list) features.push_back(feature.Get());
}

}  // namespace

Diagram::Diagram(const ReferenceSettings& settings)
    : reference(MakeSpatialReference(settings)),
      nodeClass(MakeObject<ElementClass>(ElementType::Node, reference.Get())),
      linkClass(MakeObject<ElementClass>(ElementType::Link, reference.Get())) {}

Diagram::~Diagram() {
  for (const auto& node : nodes_) node->LeaveDiagram();
  for (const auto& drawing : drawings_) drawing->LeaveDiagram();
}

Node& Diagram::AddNode(String id, WKSPoint at) {
  return *nodes_.emplace_back(MakeObject<Node>(nodeClass.Get(), std::move(id), at));
}

Link& Diagram::AddLink(String id, Node& from, Node& to, std::vector<WKSPoint> vertices) {
  Link& link = *links_.emplace_back(MakeObject<Link>(linkClass.Get(), std::move(id), from, to, std::move(vertices)));
  from.links.push_back(&link);
  if (&to != &from) to.links.push_back(&link);
  return link;
}

Node& Diagram::AddContainer(String id, WKSPoint at, std::vector<Feature*> contents, ElementType type) {
  const auto containerClass = MakeObject<ElementClass>(type, nodeClass->reference.Get());
  containerClass->isContainer = true;
  auto& list = type == ElementType::Node ? nodes_ : drawings_;
  Node& container = *list.emplace_back(MakeObject<Node>(containerClass.Get(), std::move(id), at));
  container.contents = std::move(contents);
  return container;
}

NodeOnLink& Diagram::AddCrossMark(String id, Link& link, double ratio) {
  return *crossMarks_.emplace_back(MakeObject<NodeOnLink>(crossMarkClass_.Get(), std::move(id), link, ratio));
}

std::vector<Feature*> Diagram::Features() const {
  std::vector<Feature*> features;
  AppendTo(features, nodes_);
  AppendTo(features, links_);
  AppendTo(features, drawings_);
  AppendTo(features, crossMarks_);
  return features;
}

void Diagram::SavePositions() {
  for (Feature* feature : Features()) feature->SavePosition();
}

HRESULT Diagram::OpenFeatureCursor(ElementType type, ITevrinFeatureCursor** cursor) {
  std::vector<Feature*> features;
  if (type == ElementType::Node) AppendTo(features, nodes_);
  if (type == ElementType::Link) AppendTo(features, links_);
  if (type == ElementType::Drawing) AppendTo(features, drawings_);
  if (type == ElementType::NodeOnLink) AppendTo(features, crossMarks_);
  return OpenCursorOver(features, cursor);
}

HRESULT Diagram::PutLastAlgorithm(BSTR classIdText) {
  lastAlgorithm = TextOf(classIdText);
  return S_OK;
}

HRESULT Layer::Refresh() {
  ++refreshCount;
  return S_OK;
}

HRESULT Layer::OpenCursor(LayerFeatures /*which*/, ITevrinFeatureCursor** cursor) {
  std::vector<Feature*> features = diagram->Features();
  std::erase_if(features, [](const Feature* feature) { return !feature->selected || !feature->displayed; });
  return OpenCursorOver(features, cursor);
}

}  // namespace tevrin::host
