#include "hierarchical/radial_tree.h"

#include <bit>
#include <limits>
#include <ranges>

#include "framework/angles.h"
#include "hierarchical/tree_layout.h"

namespace tevrin {

// The room of a node and its subtree.
struct RadialWedge {
  double Middle() const { return (start + end) * 0.5; }

  AlgTevNode* node;
  double radius;
  double start;
  double end;
  // The way to the next circle, in radius steps.
  double stepFactor;
};

namespace {

// Borrowed: the number of leaves below a node, and 1 for a leaf.
double& LeafCountOf(AlgTevNode* node) { return node->width; }

// How wide the range of a node's children may be: the angle under which the next circle is seen between the tangents
// from the node's own circle, so that the links to them cut no circle further in. It depends only on the ratio of the
// two radii, which all nodes of one level share, so it is worked out again only where that ratio changes.
class TangentLimit {
 public:
  double At(double ratio) {
    if (std::bit_cast<uint64_t>(ratio) != std::bit_cast<uint64_t>(ratio_)) {
      ratio_ = ratio;
      // No number, and so no limit, when the circles do not grow.
      limit_ = 2 * std::atan2(std::sqrt(1 - ratio * ratio), ratio);
    }
    return limit_;
  }

 private:
  double ratio_ = std::numeric_limits<double>::quiet_NaN();
  double limit_ = std::numeric_limits<double>::quiet_NaN();
};

// The start and the width of the angles for a node's children.
std::pair<double, double> RangeOfChildren(const RadialWedge& wedge, double nextRadius, TangentLimit& tangent) {
  const double width = wedge.end - wedge.start;
  if (wedge.radius == 0) return {wedge.start, width};
  const double limit = tangent.At(wedge.radius / nextRadius);
  return width > limit ? std::pair(wedge.Middle() - limit / 2, limit) : std::pair(wedge.start, width);
}

}  // namespace

ParameterTable TevrinAlgoRadialTree::Parameters() {
  return {
      .properties =
          {
              {u"Radius factor", radiusFactor_},
              {u"Initial radius", initialRadius_},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              {u"InitialRadius", initialRadius_},
              {u"RadiusFactor", radiusFactor_},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoRadialTree::Layout(const GatheredFeatures& features) {
  if (features.nodes.empty()) return S_OK;
  LayoutGraph graph;
  RETURN_IF_FAILED(BuildLayoutGraph(features, Edges::Undirected, NodeOrder::ByName, graph));
  if (Cancelled()) return S_OK;
  const double scale = UnitScale(graph);
  RETURN_IF_FAILED(ReportScaleWarning(initialRadius_ * scale, scale));

  if (AlgTevNode* virtualRoot = AddVirtualRoot(graph)) {
    // Undirected like the rest, and in the name order of the roots.
    for (AlgTevLink* link : virtualRoot->outLinks | std::views::reverse) virtualRoot->links.push_back(link);
  }
  // Room for the largest tree, taken once for all of them.
  NodeList tree;
  tree.reserve(graph.nodes.size());
  std::vector<RadialWedge> wedges(graph.nodes.size());
  for (AlgTevNode* root : WhileRunning(graph.nodes)) {
    if (IsReached(root)) continue;
    BuildChildLists(root, tree);
    PlaceInWedges(root, initialRadius_ * scale, wedges);
  }
  return FitAndApply(graph, VertexCleanUp::Off);
}

void TevrinAlgoRadialTree::BuildChildLists(AlgTevNode* root, NodeList& tree) {
  root->state = mark::kReached;
  tree.clear();
  tree.push_back(root);
  for (AlgTevNode* node : WhileRunning(tree)) {
    for (const AlgTevLink* link : WhileRunning(node->links)) {
      AlgTevNode* other = link->OtherEnd(node);
      if (IsReached(other)) continue;
      other->state = mark::kReached;
      other->parent = node;
      node->children.Add(other);
      tree.push_back(other);
    }
    LeafCountOf(node) = node->children.size() == 0 ? 1 : 0;
  }
  for (AlgTevNode* node : tree | std::views::drop(1) | std::views::reverse) {
    LeafCountOf(node->parent) += LeafCountOf(node);
  }
}

void TevrinAlgoRadialTree::PlaceInWedges(AlgTevNode* root, double radiusStep, std::vector<RadialWedge>& wedges) {
  const WKSPoint centre = root->position;
  // A wedge for each node of the tree, each level after the one above it. The list has room for every one.
  size_t count = 0;
  wedges[count++] = {root, 0, 0, 2 * kPi, 1.0};
  TangentLimit tangent;
  for (size_t next = 0; next < count && Poll(); ++next) {
    const RadialWedge wedge = wedges[next];
    wedge.node->position = centre + wedge.radius * WKSPoint{std::cos(wedge.Middle()), std::sin(wedge.Middle())};
    if (wedge.node->children.size() == 0) continue;
    const double nextRadius = wedge.radius + wedge.stepFactor * radiusStep;
    auto [start, width] = RangeOfChildren(wedge, nextRadius, tangent);
    const double perLeaf = width / LeafCountOf(wedge.node);
    for (AlgTevNode* child : wedge.node->children) {
      const double end = start + perLeaf * LeafCountOf(child);
      wedges[count++] = {child, nextRadius, start, end, wedge.stepFactor * radiusFactor_};
      start = end;
    }
  }
}

}  // namespace tevrin
