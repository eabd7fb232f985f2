#include "linktools/bypass_node/bypass_node.h"

#include "tevrinlib/feature_queries.h"
#include "tevrinlib/tolerance.h"

namespace tevrin {
namespace {

// A link that would need more new vertices than this is left as it is.
constexpr size_t kExtraVertexRoom = 15;

// From port to port through the inner points of the loaded line, without the points that repeat the one before.
std::vector<WKSPoint> PathOf(const AlgTevLink& link, double tolerance) {
  std::vector<WKSPoint> path = {link.fromPoint};
  for (size_t i = 1; i < link.vertices.size(); ++i) {
    const WKSPoint point = i + 1 < link.vertices.size() ? link.vertices[i] : link.toPoint;
    if (!EqualPoints(point, path.back(), tolerance)) path.push_back(point);
  }
  return path;
}

}  // namespace

HRESULT TevrinAlgoBypassNode::Gather(GatheredFeatures& features) {
  RETURN_IF_FAILED(GatherSelection(features, {.addEndNodes = false, .linksNarrow = false, .emptyMeansAll = false}));
  return GetSelectedBlockades(layer.Get(), features.blockades);
}

void TevrinAlgoBypassNode::RecordExtent(const GatheredFeatures& features, Moment moment) {
  if (features.nodes.empty() || features.links.empty() || Cancelled()) return;
  RecordTouchedExtent(ExtentOfFeatureList(features.blockades.empty() ? features.links : features.blockades.List()),
                      moment);
}

HRESULT TevrinAlgoBypassNode::BypassNodes(const GatheredFeatures& features) {
  if (features.nodes.empty() || features.links.empty()) return S_OK;
  LayoutGraph graph;
  RETURN_IF_FAILED(BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph));
  const bypass::Obstacles obstacles(ReadNodeBoxes(graph.nodes), tolerance);
  ReadLinks(graph.links, features.blockades);
  for (AlgTevLink* link : WhileRunning(graph.links)) {
    if (link->IsWrittenBack() && !Reroute(*link, obstacles)) link->state = mark::kNotWrittenBack;
  }
  return Cancelled() ? S_OK : ApplyGeometries({}, graph.links, VertexCleanUp::Off);
}

std::vector<bypass::NodeBox> TevrinAlgoBypassNode::ReadNodeBoxes(const NodeList& nodes) {
  std::vector<bypass::NodeBox> boxes;
  for (const AlgTevNode* node : WhileRunning(nodes)) {
    WKSEnvelope box;
    if (Succeeded(GetNodeBoundingBox(layer.Get(), spatialReference.Get(), node->feature.Get(), box))) {
      boxes.push_back({node, box});
    }
  }
  return boxes;
}

// Loads the whole line of every link, for even one that stays has a say in which way round its nodes the others go.
void TevrinAlgoBypassNode::ReadLinks(const LinkList& links, const LinkSet& blockades) {
  for (AlgTevLink* link : WhileRunning(links)) {
    const bool isCandidate = Succeeded(link->GetVertices(spatialReference.Get(), EndPoints::With)) &&
                             (blockades.empty() || blockades.Contains(link->feature.Get())) &&
                             Succeeded(link->GetPortCoordinates(layer.Get(), spatialReference.Get()));
    if (!isCandidate) link->state = mark::kNotWrittenBack;
  }
}

// Answers whether the link has a new course, of which it then holds the inner vertices.
bool TevrinAlgoBypassNode::Reroute(AlgTevLink& link, const bypass::Obstacles& obstacles) {
  const std::vector<WKSPoint> original = PathOf(link, tolerance);
  if (!obstacles.AreCrossedBy(original)) return false;

  std::vector<WKSPoint> path = original;
  for (size_t i = 1; i < path.size() && Poll(); ++i) {
    const std::optional<bypass::Detour> detour = obstacles.FindDetour(link.toPoint, path[i - 1], path[i]);
    if (!detour) continue;
    if (detour->isInserted) {
      if (path.size() == original.size() + kExtraVertexRoom) return false;
      path.insert(path.begin() + i, detour->point);
    } else if (i + 1 < path.size()) {
      path[i] = detour->point;
    }
  }
  if (path == original) return false;
  link.vertices.assign(path.begin() + 1, path.end() - 1);
  return true;
}

}  // namespace tevrin
