/*
 * Thins out the inner vertices of links, dropping those where the line runs nearly straight or
 * that follow closely on the last one kept. The links are collected, read into a graph together
 * with both their ends, reduced there pass by pass, and written back in one step. The ends serve
 * as fixed neighbours for the outermost inner vertices and are taken off again before the writing.
 * A cancelled run writes nothing.
 */
#include "linktools/reduce_vertices.h"

#include "framework/angles.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

// A link that fails to answer counts as having none, and so stays as it is.
bool HasInnerVertices(ITevrinInMemoryFeatureLink* feature) {
  const auto ends = Query<ILinkEndPoints>(feature);
  int32_t count = 0;
  return ends && Succeeded(ends->GetVertexCount(&count)) && count > 0;
}

double LongestSegmentSquared(std::span<const WKSPoint> points) {
  double longest = 0;
  for (size_t i = 1; i < points.size(); ++i) longest = std::max(longest, points[i].DistanceSquared(points[i - 1]));
  return longest;
}

// One pass over a line, whose two ends stay. Answers whether it dropped a vertex.
bool DropNeedlessVertices(VertexList& points, double straightAngle, double segmentRatio) {
  // Zero when all points coincide. The ratio below would then divide by zero, so the loop is
  // passed over and just the two ends remain.
  const double longest = LongestSegmentSquared(points);
  size_t kept = 1;
  for (size_t i = 1; longest > 0 && i + 1 < points.size(); ++i) {
    // Measured from the last vertex kept, so that small steps add up. Kept vertices are written no
    // farther on than i, so the one ahead is still the original.
    const WKSPoint back = points[kept - 1] - points[i];
    const WKSPoint ahead = points[i + 1] - points[i];
    // Both vectors point away from the vertex, so 180 degrees is dead straight. At (10,1) between
    // (0,0) and (20,0) the angle is about 168.6 degrees, and with a limit of 160 the vertex goes.
    const bool isStraight = std::abs(std::atan2(back.Cross(ahead), back.Dot(ahead))) >= straightAngle;
    const bool isClose = back.NormSquared() / longest <= segmentRatio * segmentRatio;
    if (!isStraight && !isClose) points[kept++] = points[i];
  }
  points[kept++] = points.back();
  const bool dropped = kept < points.size();
  points.resize(kept);
  return dropped;
}

}  // namespace

ParameterTable TevrinAlgoReduceVertices::Parameters() {
  return {
      .properties =
          {
              {kPropAngle, angle_},
              {u"Segment Ratio", segmentRatio_},
              {kPropNumberOfIterations, numberOfIterations_},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"AngleTreshold", angle_},
              {u"SegmentRatio", segmentRatio_},
              {kJsonNumberOfIterations, numberOfIterations_},
          },
  };
}

// The selected links, an attached link standing for its host; all links when the selection yields none.
HRESULT TevrinAlgoReduceVertices::CollectLinks(LinkFeatures& links) {
  ComPtr<ITevrinFeatureCursor> selection;
  RETURN_IF_FAILED(OpenSelection(layer.Get(), selection));
  RETURN_IF_FAILED(ForEachFeature<ITevrinInMemoryFeature>(selection.Get(), [&](ITevrinInMemoryFeature* feature) {
    if (const auto attached = Query<IAttachedLink>(feature)) {
      const auto host = Fetch(attached, &IAttachedLink::GetHostFeature);
      if (IsDisplayed(host.Get())) links.Add(host.Get());
    } else {
      links.Add(Query<ITevrinInMemoryFeatureLink>(feature).Get());
    }
  }));
  // Also reached when the selection holds just attached links whose hosts are not displayed.
  return links.empty() ? GetAllLinks(layer.Get(), links) : S_OK;
}

HRESULT TevrinAlgoReduceVertices::ReduceLinkVertices(const LinkFeatures& features) {
  const double straightAngle = ToRadians(NormalizeDegrees(angle_));
  LayoutGraph graph;
  ReadLinks(features, graph);
  for (AlgTevLink* link : graph.links) {
    VertexList& points = link->vertices;
    // After a pass that drops nothing, no later one would.
    for (int32_t pass = 0; pass < numberOfIterations_ && Poll(); ++pass) {
      if (!DropNeedlessVertices(points, straightAngle, segmentRatio_)) break;
    }
    points.pop_back();
    points.erase(points.begin());
  }
  return Cancelled() ? S_OK : ApplyGeometries({}, graph.links, VertexCleanUp::Off);
}

// Lists the links that have inner vertices, each with its whole line from the centre of one node to that of the other.
void TevrinAlgoReduceVertices::ReadLinks(const LinkFeatures& features, LayoutGraph& graph) {
  const auto moveOnto = [&](const ComPtr<ITevrinInMemoryFeatureNode>& node, WKSPoint& end) {
    // A node without a position leaves the link's own end in place.
    if (const WKSPoint centre = PositionOf(node.Get(), spatialReference.Get()); !centre.IsEmpty()) end = centre;
  };
  for (ITevrinInMemoryFeatureLink* feature : WhileRunning(features)) {
    if (!HasInnerVertices(feature)) continue;
    AlgTevLink* link = graph.NewLink(feature);
    // A link whose vertices cannot be read is not listed, so it is neither reduced nor written.
    if (Failed(link->GetVertices(spatialReference.Get(), EndPoints::With))) continue;
    moveOnto(FromNodeOf(feature), link->vertices.front());
    moveOnto(ToNodeOf(feature), link->vertices.back());
    graph.links.push_back(link);
  }
}

}  // namespace tevrin
