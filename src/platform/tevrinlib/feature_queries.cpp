/*
 * Measures node boxes and link spans and looks up containers and domain names through the host's
 * interfaces; the link measure widens from the given nodes to the whole diagram before it settles
 * on a constant.
 */
#include "tevrinlib/feature_queries.h"

#include "tevrinlib/gathering.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

// 0 when no link can be measured.
double MeanSpan(const LinkFeatures& links, ISpatialReference* reference) {
  // Spans run straight from the first point to the last, bends ignored. A link without points
  // leaves both sum and count alone, so spans of 4 and 8 beside one unreadable link average 6, not
  // 4.
  double sum = 0;
  int count = 0;
  for (ITevrinInMemoryFeatureLink* link : links) {
    const std::vector<WKSPoint> points = PointsOf(link, reference);
    if (points.empty()) continue;
    sum += points.front().Distance(points.back());
    ++count;
  }
  return count > 0 && std::isfinite(sum) ? sum / count : 0;
}

}  // namespace

HRESULT GetNodeBoundingBox(ITevrinLayer* layer, ISpatialReference* reference, ITevrinInMemoryFeature* node,
                           WKSEnvelope& box) {
  return GetNodeBoundingBox(layer, reference, Query<INodeSymbol>(node).Get(), box);
}

double AverageLength(ITevrinLayer* layer, ISpatialReference* reference, const NodeFeatures& nodes) {
  // A link between two of the nodes is met from both ends; the set counts it once.
  LinkSet around;
  for (ITevrinInMemoryFeatureNode* node : nodes) {
    ForEachDisplayedLink(node, LinkSide::All, [&](ITevrinInMemoryFeatureLink* link) { around.Add(link); });
  }
  if (const double mean = MeanSpan(around.List(), reference); mean > 0) return mean;
  LinkFeatures all;
  GetAllLinks(layer, all);
  const double mean = MeanSpan(all, reference);
  return mean > 0 ? mean : 1.0;
}

bool IsContainer(ITevrinRelationController* controller, ITevrinInMemoryFeature* feature) {
  return controller && Query<IContainerElementClass>(Fetch(feature, &ITevrinInMemoryFeature::GetElementClass));
}

HRESULT GetDomainCodeName(IRowBuffer* row, int32_t index, Variant& name) {
  const auto fields = Fetch(row, &IRowBuffer::GetFields);
  if (!fields) return E_FAIL;
  Variant code;
  RETURN_IF_FAILED(row->GetValue(index, code.Put()));
  BString text;
  const HRESULT status = fields->GetCodeName(index, code, text.Put());
  // S_FALSE passes for success above, so only S_OK may overwrite the caller's name.
  if (status == S_OK) name = Variant(std::move(text));
  return status;
}

}  // namespace tevrin
