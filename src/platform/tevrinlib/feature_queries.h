// Questions about diagram features. Lengths and boxes are in the given spatial reference.
#pragma once

#include "brimlet/variant.h"
#include "interfaces/attributes.h"
#include "interfaces/diagram.h"
#include "tevrinlib/feature_list.h"
#include "tevrinlib/shapes.h"

namespace tevrin {

// The feature's id; empty when it cannot be read. Every node and link is named with it, so it is compiled where it is
// asked.
inline BString NameOf(ITevrinInMemoryFeature* feature) {
  BString name;
  if (feature && Failed(feature->GetName(name.Put()))) name = BString();
  return name;
}

// The box of a node's symbol. Fails for a node without one.
HRESULT GetNodeBoundingBox(ITevrinLayer* layer, ISpatialReference* reference, ITevrinInMemoryFeature* node,
                           WKSEnvelope& box);
// The same, for a caller that has the node's symbol already: null for a node without one. The graph builder measures
// every node with it, so it is compiled where it is asked.
[[gnu::always_inline]] inline HRESULT GetNodeBoundingBox(ITevrinLayer* layer, ISpatialReference* reference,
                                                         INodeSymbol* symbol, WKSEnvelope& box) {
  if (!symbol) return E_FAIL;
  ComPtr<IExtentRect> extent;
  RETURN_IF_FAILED(symbol->GetSymbolBox(layer, extent.Put()));
  const WKSEnvelope found = BoxIn(extent.Get(), reference);
  if (found.IsEmpty()) return E_FAIL;
  box = found;
  return S_OK;
}

// The mean distance between the ends of the displayed links at the nodes. Always positive: when those links have no
// length the whole diagram is measured, and failing that the answer is 1.
double AverageLength(ITevrinLayer* layer, ISpatialReference* reference, const NodeFeatures& nodes);

inline bool IsSymbolRotationOn(ITevrinLayer* layer) {
  return Affirms(Query<ILayerSymbols>(layer), &ILayerSymbols::GetRotatesNodes);
}

// Nothing is a container without a controller.
bool IsContainer(ITevrinRelationController* controller, ITevrinInMemoryFeature* feature);

// The name that a field's coded-value domain gives to the row's value. S_FALSE, and nothing stored, when it gives none.
HRESULT GetDomainCodeName(IRowBuffer* row, int32_t index, Variant& name);

}  // namespace tevrin
