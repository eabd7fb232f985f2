#include "host/diagram/layer.h"

#include "host/diagram/events.h"

namespace tevrin::host {

HRESULT Layer::MoveNode(Node& node, WKSPoint to) {
  return Edit(node, node.links, [&] { node.position = to; });
}

HRESULT Layer::ReshapeLink(Link& link, std::vector<WKSPoint> vertices) {
  return Edit(link, {&link}, [&] { link.vertices = std::move(vertices); });
}

HRESULT Layer::Edit(Feature& edited, const std::vector<Link*>& reshaped, const std::function<void()>& change) {
  for (Link* link : reshaped) link->extentBeforeEdit = WKSEnvelope::Of(link->Points());
  change();
  HRESULT status = S_OK;
  const auto changed = MakeObject<FeatureSet>(std::vector{&edited});
  for (const auto& sink : DatasetSinks()) {
    const HRESULT answer = sink->OnDatasetChangeA(nullptr, this, changed.Get());
    if (Succeeded(status) && Failed(answer)) status = answer;
  }
  for (Link* link : reshaped) link->extentBeforeEdit = {};
  return status;
}

HRESULT Layer::OpenCursor(LayerFeatures /*which*/, ITevrinFeatureCursor** cursor) {
  std::vector<Feature*> features = diagram->Features();
  std::erase_if(features, [](const Feature* feature) { return !feature->selected || !feature->displayed; });
  return OpenCursorOver(features, cursor);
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
  const WKSEnvelope window = WKSEnvelope::Of(corners);
  std::erase_if(features, [&](const Feature* feature) {
    return !feature->displayed || !window.Intersects(feature->BoxIn(diagram->reference.Get()));
  });
  return OpenCursorOver(features, found);
}

}  // namespace tevrin::host
