#include "hierarchical/tree_layout.h"

namespace tevrin {

HRESULT CheckSpacing(const TevrinAlgorithm& run, const LayoutGraph& graph, double smallestSpacing, double breakPoint) {
  const double share = breakPoint > 0 && breakPoint < 1 ? breakPoint : 1.0;
  return run.ReportScaleWarning(smallestSpacing * share, run.UnitScale(graph) * share);
}

AlgTevNode* AddVirtualRoot(LayoutGraph& graph) {
  if (graph.rootCount < 2) return nullptr;
  AlgTevNode* virtualRoot = graph.NewNode();
  WKSPoint sum;
  for (int i = graph.rootCount - 1; i >= 0; --i) {
    AlgTevNode* root = graph.nodes[i];
    graph.links.push_back(graph.NewLink());
    graph.links.back()->Attach(virtualRoot, root);
    root->SetDegrees();
    sum += root->position;
  }
  virtualRoot->SetDegrees();
  virtualRoot->degree = graph.rootCount;
  virtualRoot->state = mark::kRoot;
  virtualRoot->position = sum / graph.rootCount;
  graph.nodes.insert(0, virtualRoot);
  return virtualRoot;
}

AlgTevNode* AddVirtualRoot(LayoutGraph& graph, vexoTevrinAlgoDirection direction, double distance) {
  AlgTevNode* virtualRoot = AddVirtualRoot(graph);
  if (!virtualRoot) return nullptr;
  WKSEnvelope roots;
  for (const AlgTevLink* link : virtualRoot->outLinks) roots.Include(link->to->position);
  switch (direction) {
    case vexoTevrinAlgoDirection::TowardNegativeX:
      virtualRoot->position.x = roots.xMax + distance;
      break;
    case vexoTevrinAlgoDirection::TowardNegativeY:
      virtualRoot->position.y = roots.yMax + distance;
      break;
    case vexoTevrinAlgoDirection::TowardPositiveX:
      virtualRoot->position.x = roots.xMin - distance;
      break;
    default:
      virtualRoot->position.y = roots.yMin - distance;
  }
  return virtualRoot;
}

namespace {
constexpr size_t kSiblingsSortedByInsertion = 16;
}  // namespace

void SortSeveralSiblings(std::span<AlgTevNode*> siblings, double (*keyOf)(const AlgTevNode*)) {
  const auto isUnnamed = [](const AlgTevNode* node) { return node->name.IsEmpty(); };
  const auto lacksKey = [&](const AlgTevNode* node) { return std::isnan(keyOf(node)); };
  const auto sortsBefore = [&](const AlgTevNode* a, const AlgTevNode* b) {
    return keyOf(a) > keyOf(b) || (!(keyOf(a) < keyOf(b)) && NameSortsBefore(a, b));
  };

  if (std::ranges::none_of(siblings, lacksKey) || std::ranges::all_of(siblings, lacksKey)) {
    if (std::ranges::any_of(siblings, isUnnamed)) {
      std::reverse(siblings.begin(), std::stable_partition(siblings.begin(), siblings.end(), isUnnamed));
    }
    // With every key there or none the order is a strict weak one, so a stable sort has one result. A few siblings
    // reach it by insertion, which takes no buffer; many take the library's sort.
    if (siblings.size() > kSiblingsSortedByInsertion) {
      std::ranges::stable_sort(siblings, sortsBefore);
      return;
    }
    for (auto next = siblings.begin() + 1; next != siblings.end(); ++next) {
      AlgTevNode* const node = *next;
      auto place = next;
      for (; place != siblings.begin() && sortsBefore(node, *(place - 1)); --place) *place = *(place - 1);
      *place = node;
    }
    return;
  }
  // Missing keys among real ones make no order that a sort could use, so each node finds its place as it comes.
  for (auto next = siblings.begin(); next != siblings.end(); ++next) {
    const auto place = std::find_if(siblings.begin(), next, [&](const AlgTevNode* placed) {
      return isUnnamed(*next) ? !(keyOf(*next) < keyOf(placed)) : sortsBefore(*next, placed);
    });
    std::rotate(place, next, next + 1);
  }
}

}  // namespace tevrin
