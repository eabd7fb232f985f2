#include "host/diagram/node_on_link.h"

#include "host/diagram/link_ratio.h"
#include "host/geometry/shapes.h"
#include "host/geometry/spatial_reference.h"

namespace tevrin::host {

void NodeOnLink::Enter(List& list) {
  // Whatever can fail comes first, so that the node never stands in only one of the two.
  List entry = {this};
  hostLink->attachedNodes.push_back(this);
  entry_ = entry.begin();
  list.splice(list.end(), entry);
  list_ = &list;
}

WKSPoint NodeOnLink::Position() const { return PointAtRatio(hostLink->Points(), ratio); }

WKSEnvelope NodeOnLink::BoxIn(ISpatialReference* target) const {
  return WKSEnvelope::Around(Projection(hostLink->Reference(), target)(Position()), 0, 0);
}

HRESULT NodeOnLink::GetShape(IGeometry** shape) {
  return HandOverNew(NewPoint(Position(), hostLink->Reference()), shape);
}
HRESULT NodeOnLink::GetShape(IShapePoint** point) {
  return HandOverNew(NewPoint(Position(), hostLink->Reference()), point);
}

HRESULT NodeOnLink::SetShape(IShapePoint* point) {
  WKSPoint at;
  RETURN_IF_FAILED(ReadPoint(point, hostLink->Reference(), at));
  ratio = RatioNearest(hostLink->Points(), at);
  return S_OK;
}

HRESULT NodeOnLink::Delete() {
  if (!list_) return E_FAIL;
  std::erase(hostLink->attachedNodes, this);
  // The list may hold the last reference.
  const ComPtr<NodeOnLink> self = *entry_;
  std::exchange(list_, nullptr)->erase(entry_);
  return S_OK;
}

}  // namespace tevrin::host
