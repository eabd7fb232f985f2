// Knows what the containers of a diagram hold.
#pragma once

#include "host/diagram/layer.h"

namespace tevrin::host {

// Keeps no state of its own: contents are read from the container feature, and a refresh is passed
// on to the layer's host side. A layer without that side gives E_INVALIDARG.
class RelationController final : public Object<ITevrinRelationController, IRelationRefresh> {
 public:
  HRESULT OpenContentsCursor(ITevrinInMemoryFeature* container, ITevrinFeatureCursor** contents) override {
    const Feature* feature = Feature::Behind(container);
    return feature ? OpenCursorOver(feature->contents, contents) : E_INVALIDARG;
  }

  HRESULT Refresh(int32_t /*reserved*/, ITevrinLayer* layer) override {
    const auto own = Query<IHostLayer>(layer);
    if (!own) return E_INVALIDARG;
    own->RefreshRelations();
    return S_OK;
  }
};

}  // namespace tevrin::host
