/*
 * Builds a diagram's features and finds them again by kind or by class. The adding methods fill
 * three plain lists and a map, whose lists of nodes on links are keyed by their class's place in
 * the template, so such a class has to be attached before its first node is stored. The class
 * cursor and CrossMarks rest on the FeaturesOf that takes a class.
 */
#include "host/diagram/diagram.h"

namespace tevrin::host {
namespace {

constexpr std::u16string_view kCrossMarkClassName = u"CrossMark";

template <class List>
void AppendTo(std::vector<Feature*>& features, const List& list) {
  features.reserve(features.size() + list.size());
  for (const auto& feature : list) features.push_back(feature.Get());
}

}  // namespace

// A property without a value answers S_FALSE and leaves the VARIANT as it was, so a caller must
// not take every success code for a value.
HRESULT DiagramProperty::GetValue(ITevrinInMemoryDiagram* /*diagram*/, VARIANT* value) {
  if (!value) return E_POINTER;
  return value_.HasValue() ? VariantCopy(value, value_) : S_FALSE;
}

Diagram::Diagram(const ReferenceSettings& settings)
    : reference(MakeSpatialReference(settings)),
      nodeClass(MakeObject<ElementClass>(ElementType::Node, reference.Get())),
      linkClass(MakeObject<ElementClass>(ElementType::Link, reference.Get())) {
  // Unless both are attached, FeaturesOf finds no place for them and answers an empty list.
  diagramClass->AddElementClass(linkClass.Get());
  diagramClass->AddElementClass(nodeClass.Get());
}

// A feature that is still held elsewhere outlives the diagram, so it is told to drop its ties,
// such as a node's list of links.
Diagram::~Diagram() {
  for (const auto& node : nodes_) node->LeaveDiagram();
  for (const auto& link : links_) link->LeaveDiagram();
  for (const auto& drawing : drawings_) drawing->LeaveDiagram();
  for (const auto& [place, list] : nodesOnLinks_) {
    for (const auto& node : list) node->LeaveDiagram();
  }
}

Node& Diagram::AddNode(String id, WKSPoint at) {
  return *nodes_.emplace_back(MakeObject<Node>(nodeClass.Get(), std::move(id), at));
}

Link& Diagram::AddLink(String id, Node& from, Node& to, std::vector<WKSPoint> vertices) {
  Link& link = *links_.emplace_back(MakeObject<Link>(linkClass.Get(), std::move(id), from, to, std::move(vertices)));
  from.links.push_back(&link);
  // A loop enters its node's list once. OpenDirectedLinkCursor tests both ends of each entry and
  // so lists a loop twice for LinkSide::All; a second entry would make that four.
  if (&to != &from) to.links.push_back(&link);
  return link;
}

// Each container gets a class of its own, which is not attached to the template here, so the
// container is found by its type but not by its class.
Node& Diagram::AddContainer(String id, WKSPoint at, std::vector<Feature*> contents, ElementType type) {
  const auto containerClass = MakeObject<ElementClass>(type, nodeClass->reference.Get());
  containerClass->isContainer = true;
  auto& list = type == ElementType::Node ? nodes_ : drawings_;
  Node& container = *list.emplace_back(MakeObject<Node>(containerClass.Get(), std::move(id), at));
  container.contents = std::move(contents);
  return container;
}

NodeOnLink& Diagram::AddNodeOnLink(ElementClass& elementClass, String id, Link& link, double ratio) {
  diagramClass->AddElementClass(&elementClass);
  const auto node = MakeObject<NodeOnLink>(&elementClass, std::move(id), link, ratio);
  node->Enter(nodesOnLinks_[*diagramClass->PlaceOf(&elementClass)]);
  return *node;
}

NodeOnLink& Diagram::AddCrossMark(String id, Link& link, double ratio) {
  // This refers to the map's own entry, which operator[] creates as null, so the class assigned
  // below is the one that later calls and CrossMarks find.
  ComPtr<ElementClass>& markClass = diagramClass->dataset->namedClasses[kCrossMarkClassName];
  if (!markClass) markClass = MakeObject<ElementClass>(ElementType::NodeOnLink, reference.Get());
  return AddNodeOnLink(*markClass, std::move(id), link, ratio);
}

std::vector<ComPtr<NodeOnLink>> Diagram::CrossMarks() const {
  std::vector<ComPtr<NodeOnLink>> marks;
  for (Feature* mark : FeaturesOf(diagramClass->dataset->ClassNamed(kCrossMarkClassName).Get())) {
    marks.emplace_back(static_cast<NodeOnLink*>(mark));
  }
  return marks;
}

std::vector<Feature*> Diagram::FeaturesOf(ElementType type) const {
  std::vector<Feature*> features;
  if (type == ElementType::Node) AppendTo(features, nodes_);
  if (type == ElementType::Link) AppendTo(features, links_);
  if (type == ElementType::Drawing) AppendTo(features, drawings_);
  if (type == ElementType::NodeOnLink) {
    for (const auto& [place, list] : nodesOnLinks_) AppendTo(features, list);
  }
  return features;
}

std::vector<Feature*> Diagram::FeaturesOf(IElementClass* elementClass) const {
  const std::optional<size_t> place = diagramClass->PlaceOf(elementClass);
  if (!place) return {};
  std::vector<Feature*> features;
  // A list under this place holds one class only and needs no filter. A class of nodes on links
  // that has no node yet takes the other branch, where the filter leaves nothing.
  if (const auto list = nodesOnLinks_.find(*place); list != nodesOnLinks_.end()) {
    AppendTo(features, list->second);
  } else {
    features = FeaturesOf(diagramClass->ClassAt(*place).type);
    // Container nodes share the type but not the class: with three plain nodes and one container
    // in nodes_, nodeClass keeps three.
    std::erase_if(features, [&](const Feature* feature) { return feature->table.Get() != elementClass; });
  }
  return features;
}

std::vector<Feature*> Diagram::Features() const {
  std::vector<Feature*> features;
  VisitFeatures([&](Feature* feature) { features.push_back(feature); });
  return features;
}

void Diagram::SavePositions() {
  for (Feature* feature : Features()) feature->SavePosition();
}

HRESULT Diagram::FindProperty(BSTR propertyName, int32_t /*reserved*/, IDiagramProperty** property) {
  const auto entry = properties.find(TextOf(propertyName));
  return entry == properties.end() ? E_INVALIDARG : MakeObject<DiagramProperty>(entry->second).CopyTo(property);
}

HRESULT Diagram::OpenFeatureCursor(ElementType type, ITevrinFeatureCursor** cursor) {
  // The two long lists are read as they stand.
  if (type == ElementType::Node) return OpenCursorOver(Identity(), nodes_, cursor);
  if (type == ElementType::Link) return OpenCursorOver(Identity(), links_, cursor);
  return OpenCursorOver(FeaturesOf(type), cursor);
}

// A class outside the template gives an empty cursor here, whereas GetElementClassData fails for
// it.
HRESULT Diagram::OpenClassCursor(IElementClass* elementClass, ITevrinFeatureCursor** cursor) {
  return OpenCursorOver(FeaturesOf(elementClass), cursor);
}

HRESULT Diagram::GetElementClassData(IElementClass* elementClass, IUnknown** data) {
  return diagramClass->PlaceOf(elementClass) ? Query<IUnknown>(elementClass).CopyTo(data) : E_INVALIDARG;
}

HRESULT Diagram::CreateNodeOnLink(IElementClassHandle* elementClass, ITevrinInMemoryFeatureLink* link, double along,
                                  VARIANT_BOOL asRatio, double offset, ITevrinInMemoryFeature** node) {
  if (!IsTrue(asRatio) || offset != 0) return E_NOTIMPL;
  const std::optional<size_t> place = diagramClass->PlaceOf(Query<IElementClass>(elementClass).Get());
  auto* hostLink = dynamic_cast<Link*>(Feature::Behind(link));
  // The range is tested in the negative so that NaN, which fails both comparisons, is refused too;
  // 0 and 1 are accepted.
  if (!place || !hostLink || !(along >= 0 && along <= 1)) return E_INVALIDARG;
  return ComPtr(AddNodeOnLink(diagramClass->ClassAt(*place), {}, *hostLink, along).AsInterface()).CopyTo(node);
}

HRESULT Diagram::PutLastAlgorithm(BSTR classIdText) {
  lastAlgorithm = TextOf(classIdText);
  return S_OK;
}

}  // namespace tevrin::host
