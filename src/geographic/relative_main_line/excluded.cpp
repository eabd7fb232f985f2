// Places the nodes that lie on no track by those that do.
#include "component/creation.h"
#include "geographic/relative_main_line/stages.h"

namespace tevrin::relative_main_line {
namespace {

// The number, from 1, of the last cluster that reached the node.
int32_t& LastCluster(AlgTevNode* node) { return node->order; }

// Excluded nodes that hang together, and the places, before and after, of the nodes that they hang on.
struct Cluster {
  std::vector<AlgTevNode*> nodes;
  std::vector<WKSPoint> fromPoints;
  std::vector<WKSPoint> toPoints;
};

// A line counts as one step, from end to end.
Cluster GatherExcludedCluster(const MainLines& lines, AlgTevNode* start, int32_t number) {
  Cluster cluster;
  cluster.nodes = {start};
  LastCluster(start) = number;
  for (size_t i = 0; i < cluster.nodes.size(); ++i) {
    const AlgTevNode* node = cluster.nodes[i];
    for (const AlgTevLink* link : node->links) {
      const MainLineRecord* line = lines.OwnerOf(link);
      AlgTevNode* far = line ? line->OtherEnd(node) : link->OtherEnd(node);
      if (std::exchange(LastCluster(far), number) == number) continue;
      if (far->state == kExcluded) {
        cluster.nodes.push_back(far);
      } else {
        cluster.fromPoints.push_back(far->newPosition);
        cluster.toPoints.push_back(far->position);
      }
    }
  }
  return cluster;
}

// The nodes stay where they are when the control points define no map.
void CarryAlong(const Cluster& cluster) {
  const auto count = static_cast<int32_t>(cluster.fromPoints.size());
  const auto transform = count >= 3 ? CreateObject<IControlPointTransform>(ControlPointTransformObject) : nullptr;
  if (!transform) return;
  if (Failed(transform->DefineFromControlPoints(count, cluster.fromPoints.data(), cluster.toPoints.data()))) return;
  for (AlgTevNode* node : cluster.nodes) {
    WKSPoint moved;
    if (Failed(transform->TransformPoint(TransformDirection::Forward, 1, &node->position, &moved))) continue;
    node->position = moved;
    node->state = kPlaced;
  }
}

void Straighten(MainLineRecord& line, double tolerance) {
  const WKSPoint start = line.FirstNode()->position;
  const WKSPoint way = line.LastNode()->position - start;
  const double weight = line.Weight();
  const WKSPoint step = way.Norm() <= tolerance || std::abs(weight) <= tolerance ? WKSPoint() : way / weight;
  double sum = 0;
  for (size_t i = 1; i < line.links.size(); ++i) {
    sum += line.links[i - 1]->weight;
    line.nodes[i]->position = start + step * sum;
    line.nodes[i]->state = kPlaced;
  }
  line.mark = LineMark::Straightened;
}

}  // namespace

void PlaceExcludedClusters(Context& context) {
  int32_t clusterCount = 0;
  for (AlgTevNode* node : context.algorithm.WhileRunning(context.graph.nodes)) {
    if (node->state == kExcluded && LastCluster(node) == 0 && node->degree >= 3) {
      CarryAlong(GatherExcludedCluster(context.lines, node, ++clusterCount));
    }
  }
}

void StraightenExcludedLines(Context& context) {
  for (size_t i = context.lines.size(); i-- > 0 && context.algorithm.Poll();) {
    MainLineRecord& line = *context.lines[i];
    if (line.HasTrack()) break;
    if (line.FirstNode()->state != kExcluded && line.LastNode()->state != kExcluded) {
      Straighten(line, context.algorithm.tolerance);
    }
  }
}

}  // namespace tevrin::relative_main_line
