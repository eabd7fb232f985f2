#include "hierarchical/tree_layout.h"

#include "containers/scratch_room.h"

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
  const auto sortsBefore = [&](const AlgTevNode* a, const AlgTevNode* b) {
    return keyOf(a) > keyOf(b) || (!(keyOf(a) < keyOf(b)) && NameSortsBefore(a, b));
  };
  const auto placeEachAsItComes = [&] {
    // Missing keys among real ones make no order that a sort could use, so each node finds its place as it comes.
    for (auto next = siblings.begin(); next != siblings.end(); ++next) {
      const auto place = std::find_if(siblings.begin(), next, [&](const AlgTevNode* placed) {
        return isUnnamed(*next) ? !(keyOf(*next) < keyOf(placed)) : sortsBefore(*next, placed);
      });
      std::rotate(place, next, next + 1);
    }
  };

  if (siblings.size() > kSiblingsSortedByInsertion) {
    const auto lacksKey = [&](const AlgTevNode* node) { return std::isnan(keyOf(node)); };
    if (!std::ranges::none_of(siblings, lacksKey) && !std::ranges::all_of(siblings, lacksKey)) {
      placeEachAsItComes();
      return;
    }
    if (std::ranges::any_of(siblings, isUnnamed)) {
      std::reverse(siblings.begin(), std::stable_partition(siblings.begin(), siblings.end(), isUnnamed));
    }
    // With every key there or none the order is a strict weak one, so a stable sort has one result.
    std::ranges::stable_sort(siblings, sortsBefore);
    return;
  }

  // A few siblings are sorted by insertion, each beside its key, read once.
  struct Keyed {
    double key;
    AlgTevNode* node;
  };
  ScratchRoom<Keyed, kSiblingsSortedByInsertion> room;
  const std::span keyed(room.data(), siblings.size());
  size_t lacking = 0;
  bool anyUnnamed = false;
  for (size_t i = 0; i < siblings.size(); ++i) {
    keyed[i] = {keyOf(siblings[i]), siblings[i]};
    lacking += std::isnan(keyed[i].key) ? 1 : 0;
    anyUnnamed = anyUnnamed || isUnnamed(siblings[i]);
  }
  if (lacking != 0 && lacking != siblings.size()) {
    placeEachAsItComes();
    return;
  }
  if (anyUnnamed) {
    const auto unnamedEnd =
        std::stable_partition(keyed.begin(), keyed.end(), [&](const Keyed& entry) { return isUnnamed(entry.node); });
    std::reverse(keyed.begin(), unnamedEnd);
  }
  for (auto next = keyed.begin() + 1; next != keyed.end(); ++next) {
    const Keyed entry = *next;
    auto place = next;
    for (; place != keyed.begin(); --place) {
      const Keyed& before = *(place - 1);
      if (!(entry.key > before.key || (!(entry.key < before.key) && NameSortsBefore(entry.node, before.node)))) break;
      *place = before;
    }
    *place = entry;
  }
  for (size_t i = 0; i < siblings.size(); ++i) siblings[i] = keyed[i].node;
}

}  // namespace tevrin
