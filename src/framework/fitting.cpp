// Puts a layout that was made in relative units back into the area that its elements had.
#include "framework/algorithm.h"

namespace tevrin {
namespace {

// The least room of one element, in tolerances of the spatial reference.
constexpr double kRoomPerElement = 100.0;

WKSEnvelope BoxOfElements(const NodeList& nodes, const LinkList& links) {
  WKSEnvelope box;
  for (const AlgTevNode* node : nodes) {
    if (node->IsWrittenBack()) box.Include(node->position);
  }
  for (const AlgTevLink* link : links) {
    if (!link->IsWrittenBack() || (link->from && link->from->position.IsEmpty())) continue;
    if (link->from) box.Include(link->from->position);
    if (link->to && link->to->position.IsEmpty()) continue;
    if (link->to) box.Include(link->to->position);
    box.Unite(WKSEnvelope::Of(link->vertices));
  }
  return box;
}

HRESULT ReadTolerance(ISpatialReference* reference, double& value) {
  const auto source = Query<ISpatialTolerance>(reference);
  if (!source) return E_FAIL;
  if (Succeeded(source->GetTolerance(nullptr, &value)) && !std::isnan(value)) return S_OK;
  source->SetDefaultTolerance();
  return source->GetTolerance(nullptr, &value);
}

// A box with the target's centre and area and the given width-to-height ratio. A smaller side that comes out too
// small gets the least size, and then the longer side stays within the target's own.
WKSEnvelope WithAspect(const WKSEnvelope& target, double aspect, double minimumSize) {
  double height = std::sqrt(target.Width() * target.Height() / aspect);
  double width = height * aspect;
  if (aspect >= 1 && height < minimumSize) {
    height = 2 * minimumSize;
    width = std::min(height * aspect, target.Width());
  }
  if (aspect < 1 && width < minimumSize) {
    width = 2 * minimumSize;
    height = std::min(width / aspect, target.Height());
  }
  return WKSEnvelope::Around(target.Centre(), width, height);
}

}  // namespace

HRESULT TevrinAlgorithm::RecordOriginalExtent(const NodeList& nodes, const LinkList& links) {
  return SetOriginalExtent(BoxOfElements(nodes, links), nodes.size() + links.size());
}

HRESULT TevrinAlgorithm::RecordOriginalExtentIfRelative(const NodeFeatures& nodes, const LinkFeatures& links) {
  if (absoluteUnits) return S_OK;
  WKSEnvelope box;
  for (ITevrinInMemoryFeature* node : WhileRunning(nodes)) box.Unite(ExtentOfFeature(node));
  for (ITevrinInMemoryFeatureLink* link : WhileRunning(links)) box.Unite(ExtentOfFeature(link));
  return SetOriginalExtent(box, nodes.size() + links.size());
}

HRESULT TevrinAlgorithm::SetOriginalExtent(WKSEnvelope box, int elementCount) {
  if (elementCount == 0) return S_OK;
  double referenceTolerance = 0;
  RETURN_IF_FAILED(ReadTolerance(spatialReference.Get(), referenceTolerance));
  minimumExtentSize_ = elementCount * kRoomPerElement * referenceTolerance;
  const auto roomy = [&](double side) { return side < minimumExtentSize_ ? 2 * minimumExtentSize_ : side; };
  const bool isCramped = std::min(box.Width(), box.Height()) < minimumExtentSize_;
  originalExtent_ = isCramped ? WKSEnvelope::Around(box.Centre(), roomy(box.Width()), roomy(box.Height())) : box;
  return S_OK;
}

HRESULT TevrinAlgorithm::FitToOriginalExtent(const NodeList& nodes, const LinkList& links) {
  const WKSEnvelope source = BoxOfElements(nodes, links);
  if (source.IsEmpty() || originalExtent_.IsEmpty()) return S_OK;
  // A side within the working tolerance is rounding noise. A row or a column then has no proportions to keep: it
  // spans the target along its length and lies on the target's centre line across it. A point goes to the centre.
  const bool isWide = source.Width() > tolerance;
  const bool isHigh = source.Height() > tolerance;
  WKSEnvelope target = originalExtent_;
  if (!isWide || !isHigh) {
    target = WKSEnvelope::Around(target.Centre(), isWide ? target.Width() : 0, isHigh ? target.Height() : 0);
  } else if (std::abs(source.Width() / source.Height() - target.Width() / target.Height()) > tolerance) {
    target = WithAspect(target, source.Width() / source.Height(), minimumExtentSize_);
  }

  // Across a side without length every point maps onto the centre line.
  const WKSPoint factor = {target.Width() / (isWide ? source.Width() : 1.0),
                           target.Height() / (isHigh ? source.Height() : 1.0)};
  if (target.IsEmpty() || !factor.IsFinite()) return E_FAIL;
  const auto mapped = [&](WKSPoint point) {
    return WKSPoint{target.xMin + (point.x - source.xMin) * factor.x, target.yMin + (point.y - source.yMin) * factor.y};
  };
  const bool pinsAnchor = anchorEnabled != Selection::None && anchorNode_ && !anchorNode_->position.IsEmpty();
  const WKSPoint shift = pinsAnchor ? anchorPosition_ - mapped(anchorNode_->position) : WKSPoint();

  for (AlgTevNode* node : nodes) {
    if (node->IsWrittenBack()) node->position = mapped(node->position) + shift;
  }
  for (AlgTevLink* link : links) {
    if (!link->IsWrittenBack()) continue;
    for (WKSPoint& vertex : link->vertices) vertex = mapped(vertex) + shift;
  }
  return S_OK;
}

}  // namespace tevrin
