/*
 * Carries out the user's edits of a diagram and answers what is selected, which classes have
 * features and what lies within a ring. MoveNode and ReshapeLink both run through Edit, which
 * notes what the affected links cover, makes the change and then tells the dataset sinks. The
 * queries read the diagram afresh at each call.
 */
#include "host/diagram/layer.h"

#include <unordered_set>

#include "host/diagram/events.h"

namespace tevrin::host {
namespace {

bool CountsAsSelected(const Feature* feature) { return feature->selected && feature->displayed; }

// Holds the diagram itself, so it can still count after the layer is released.
class Sublayer final : public Object<ILayer, ISublayerClass, ISublayerSelection> {
 public:
  Sublayer(ComPtr<Diagram> diagram, ElementClass* shown) : diagram_(std::move(diagram)), shown_(shown) {}

  HRESULT GetElementClass(IElementClass** out) override { return shown_.CopyTo(out); }
  HRESULT GetSelectedCount(int32_t* out) override {
    // Classes may share an element type, so the table is compared too.
    const auto count = std::ranges::count_if(diagram_->FeaturesOf(shown_->type), [&](const Feature* feature) {
      return feature->table == shown_ && CountsAsSelected(feature);
    });
    return HandOut(static_cast<int32_t>(count), out);
  }

 private:
  const ComPtr<Diagram> diagram_;
  const ComPtr<ElementClass> shown_;
};

// In diagram order.
std::vector<ElementClass*> ClassesInUse(const Diagram& diagram) {
  std::vector<ElementClass*> classes;
  std::unordered_set<const ElementClass*> seen;
  for (const Feature* feature : diagram.Features()) {
    // Features of classes A, B, A give A, B, since inserting a class already seen reports false.
    if (seen.insert(feature->table.Get()).second) classes.push_back(feature->table.Get());
  }
  return classes;
}

}  // namespace

// The node's links end at its position, so they are reshaped with it, though only the node is
// reported as edited.
HRESULT Layer::MoveNode(Node& node, WKSPoint to) {
  return Edit(node, node.links, [&] { node.position = to; });
}

HRESULT Layer::ReshapeLink(Link& link, std::vector<WKSPoint> vertices) {
  return Edit(link, {&link}, [&] { link.vertices.assign(vertices.begin(), vertices.end()); });
}

HRESULT Layer::Edit(Feature& edited, const std::vector<Link*>& reshaped, const std::function<void()>& change) {
  // Taken before the change, since Points gives the new course afterwards. Sinks can read it until
  // it is emptied below.
  for (Link* link : reshaped) link->extentBeforeEdit = WKSEnvelope::Of(link->Points());
  change();
  HRESULT status = S_OK;
  const auto changed = MakeObject<FeatureSet>(std::vector{&edited});
  for (const auto& sink : DatasetSinks()) {
    const HRESULT answer = sink->OnDatasetChangeA(nullptr, this, changed.Get());
    // A failure neither stops the remaining sinks nor undoes the change: answers of S_OK, E_FAIL,
    // E_INVALIDARG give E_FAIL.
    if (Succeeded(status) && Failed(answer)) status = answer;
  }
  for (Link* link : reshaped) link->extentBeforeEdit = {};
  return status;
}

HRESULT Layer::OpenCursor(LayerFeatures /*which*/, ITevrinFeatureCursor** cursor) {
  std::vector<Feature*> features;
  diagram->VisitFeatures([&](Feature* feature) {
    if (CountsAsSelected(feature)) features.push_back(feature);
  });
  return OpenCursorOver(features, cursor);
}

HRESULT Layer::GetSublayerCount(int32_t* count) {
  return HandOut(static_cast<int32_t>(ClassesInUse(*diagram).size()), count);
}

HRESULT Layer::GetSublayer(int32_t index, ILayer** sublayer) {
  const std::vector<ElementClass*> classes = ClassesInUse(*diagram);
  if (index < 0 || index >= std::ssize(classes)) return E_INVALIDARG;
  return MakeObject<Sublayer>(diagram, classes[index]).CopyTo(sublayer);
}

HRESULT Layer::SearchByElementClass(IElementClass* elementClass, IGeometry* ring, ITevrinFeatureCursor** found) {
  return Search(diagram->FeaturesOf(elementClass), ring, found);
}

HRESULT Layer::SearchByElementType(ElementType type, IGeometry* ring, ITevrinFeatureCursor** found) {
  return Search(diagram->FeaturesOf(type), ring, found);
}

HRESULT Layer::Search(std::vector<Feature*> features, IGeometry* ring, ITevrinFeatureCursor** found) const {
  std::vector<WKSPoint> corners;
  RETURN_IF_FAILED(ReadPoints(Query<IShapeVertexList>(ring).Get(), diagram->reference.Get(), corners));
  // A ring through (0, 0), (10, 0) and (0, 10) also finds a feature at (9, 9), since only its box
  // counts.
  const WKSEnvelope window = WKSEnvelope::Of(corners);
  std::erase_if(features, [&](const Feature* feature) {
    return !feature->displayed || !window.Intersects(feature->BoxIn(diagram->reference.Get()));
  });
  return OpenCursorOver(features, found);
}

}  // namespace tevrin::host
