// The layer that shows a diagram, and through which the user edits it.
#pragma once

#include "host/diagram/diagram.h"

namespace tevrin::host {

// Lets the relation controller reach the layer that it refreshes.
struct IHostLayer : Interface<"IHostLayer"> {
  virtual void RefreshRelations() = 0;
};

class Layer : public Object<ITevrinLayer, ILayer, ILayerFeatureSet, ISublayerCollection, ILayerSearch, ILayerUpdate,
                            ILayerSymbols, IHostLayer> {
 public:
  explicit Layer(ComPtr<Diagram> shown) : diagram(std::move(shown)) {}

  // The user's edits, which are reported to the connected sinks; the answer is the first failure among those. What an
  // algorithm changes is reported only as the end of its run.
  HRESULT MoveNode(Node& node, WKSPoint to);
  HRESULT ReshapeLink(Link& link, std::vector<WKSPoint> vertices);

  HRESULT GetDiagram(ITevrinDiagram** out) override { return diagram.CopyTo(out); }
  HRESULT GetInMemoryDiagram(ITevrinInMemoryDiagram** out) override { return diagram.CopyTo(out); }
  HRESULT GetIsEditable(VARIANT_BOOL* out) override { return HandOut(editable, out); }
  HRESULT Refresh() override { return HandOut(refreshCount + 1, &refreshCount); }
  // A hidden feature does not count as selected.
  HRESULT OpenCursor(LayerFeatures which, ITevrinFeatureCursor** cursor) override;
  // One sublayer for each class that has features.
  HRESULT GetSublayerCount(int32_t* count) override;
  HRESULT GetSublayer(int32_t index, ILayer** sublayer) override;
  // Both compare the box of the ring with those of the features.
  HRESULT SearchByElementClass(IElementClass* elementClass, IGeometry* ring, ITevrinFeatureCursor** found) override;
  HRESULT SearchByElementType(ElementType type, IGeometry* ring, ITevrinFeatureCursor** found) override;
  HRESULT PrepareUpdate() override { return HandOut(updateCount + 1, &updateCount); }
  HRESULT GetRotatesNodes(VARIANT_BOOL* out) override { return HandOut(rotatesNodes, out); }
  void RefreshRelations() override { ++relationRefreshCount; }

  const ComPtr<Diagram> diagram;
  bool editable = true;
  bool rotatesNodes = true;
  // Nothing here is drawn from a cache, so these are only counted.
  int refreshCount = 0;
  int relationRefreshCount = 0;
  int updateCount = 0;

 private:
  HRESULT Edit(Feature& edited, const std::vector<Link*>& reshaped, const std::function<void()>& change);
  HRESULT Search(std::vector<Feature*> features, IGeometry* ring, ITevrinFeatureCursor** found) const;
};

}  // namespace tevrin::host
