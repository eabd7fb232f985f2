/*
 * Turns the gathered features into a graph, draws it together in stages and applies the result.
 * BuildGraph measures the links and brings in the containers, Compress nests nodes into ever
 * larger blocks and moves these, and UnpackBlocks carries the moves down to the contents. Links
 * taken out of the graph on the way wait in setAsideLinks_ until the unpacking.
 */
#include "geographic/compression/engine.h"

#include "component/creation.h"
#include "geographic/compression/centring.h"
#include "geographic/compression/clusters.h"
#include "geographic/compression/container_vertices.h"
#include "geographic/compression/link_shortening.h"
#include "geographic/compression/ring_cutting.h"
#include "tevrinlib/feature_queries.h"

namespace tevrin::compression {

HRESULT CompressionEngine::Run(const GatheredFeatures& features) {
  if (features.nodes.empty()) return S_OK;
  RETURN_IF_FAILED(algorithm_.RecordOriginalExtentIfRelative(features.nodes, features.links));
  if (algorithm_.Cancelled()) return S_OK;
  heedsContainers_ = algorithm_.heedContainers && !features.others.empty();
  keepsVertices_ = heedsContainers_ && (settings_.KeepInsideVertices || settings_.KeepOutsideVertices);
  settings_.DistanceBetweenClusters = 0;

  BuildGraph(features);
  if (algorithm_.Cancelled()) return S_OK;
  if (!algorithm_.absoluteUnits) RETURN_IF_FAILED(algorithm_.RecordOriginalExtent(graph_.nodes, graph_.links));
  settings_.CompressTowardCenter = false;

  Compress();
  if (algorithm_.Cancelled()) return S_OK;
  UnpackBlocks();
  return algorithm_.FitAndApply(graph_, VertexCleanUp::Off);
}

void CompressionEngine::BuildGraph(const GatheredFeatures& features) {
  algorithm_.BuildNodeList(features.nodes, graph_);
  algorithm_.BuildLinkList(features.links, Edges::Directed, keepsVertices_ ? LinkVertices::Load : LinkVertices::Skip,
                           graph_);
  for (AlgTevLink* link : algorithm_.WhileRunning(graph_.links)) {
    // Measured while both ends are still the nodes of the feature. A proxy ends at a container,
    // whose position would give another length.
    if (link->IsWrittenBack()) MeasureLink(*link);
  }

  const auto controller = CreateObject<ITevrinRelationController>(RelationControllerObject);
  ContainerGraph containers;
  if (heedsContainers_ && controller)
    algorithm_.BuildContainerGraph(controller.Get(), features.others, graph_, containers);
  setAsideLinks_ = std::move(containers.setAsideLinks);
  containers.containerNodes.append(graph_.nodes);
  graph_.nodes = std::move(containers.containerNodes);
  UnlistMembers(graph_.nodes);

  if (heedsContainers_) return;
  for (AlgTevNode* node : algorithm_.WhileRunning(graph_.nodes)) {
    // A container that is not heeded keeps its place: GrowCluster passes it over and
    // CompressToCenter drops it from the list.
    if (IsContainer(controller.Get(), node->feature.Get())) node->state = kFrozen;
  }
}

void CompressionEngine::Compress() {
  const WKSPoint centre = graph_.extent.Centre();
  // At scale 2.5 a grouping distance of 40 becomes 100 and the gap 0; at scale 1 it stays 40 and
  // the gap is the mean width.
  const double scale = algorithm_.UnitScale(graph_);
  // A result that is going to be fitted needs no gap.
  const double gap = scale != 1.0 ? 0 : graph_.meanWidth;
  // Asked before the grouping, which can move links out of the list. A graph that ends up as one
  // block is then still centred.
  const bool hasLinks = !graph_.links.empty();

  FormClusters(algorithm_, graph_, setAsideLinks_, settings_.MaximumDistanceForGrouping * scale, kGroup);
  // The later FormClusters gives the links of whole components this same mark, so the group links
  // have to be noted now.
  for (AlgTevLink* link : graph_.links) {
    if (link->state == mark::kClustered) groupLinks_.push_back(link);
  }
  if (keepsVertices_) KeepContainerVertices(algorithm_, graph_.links, graph_.meanWidth, settings_.KeepOutsideVertices);

  if (hasLinks) {
    CutRings(algorithm_, graph_);
    ShortenLinks(algorithm_, graph_, gap);
    FormClusters(algorithm_, graph_, setAsideLinks_, std::numeric_limits<double>::max(), kComponent);
  }
  if (hasLinks && graph_.nodes.size() == 1) {
    graph_.nodes.front()->position = centre;
  } else {
    CompressToCenter(algorithm_, graph_, centre, gap);
  }
}

// Only a link that has moved with a block, whole or at its ends, can keep vertices.
void CompressionEngine::UnpackBlocks() {
  graph_.links.append(setAsideLinks_);
  // A copy, because the call is handed graph_.nodes itself and may change it during the loop.
  const NodeList blocks = graph_.nodes;
  for (AlgTevNode* block : algorithm_.WhileRunning(blocks)) block->ApplyModificationsToContents(graph_.nodes);

  // Under this mark the group links keep their vertices, while links that only joined a component
  // still have kClustered and are cleared below.
  for (AlgTevLink* link : groupLinks_) link->state = mark::kInsideContainer;
  for (AlgTevLink* link : algorithm_.WhileRunning(graph_.links)) {
    if (link->state != mark::kInsideContainer && link->state != mark::kCrossesContainer) link->vertices.clear();
  }
}

}  // namespace tevrin::compression
