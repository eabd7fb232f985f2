/*
 * Checks tree spacing, joins several roots under one made-up root, and orders siblings for the
 * tree layouts. The directional virtual root starts from the one at the mean position and moves it
 * along the growth axis alone. Sibling sorting picks a way by count and by missing keys: insertion
 * for few, a stable library sort for many, and one-by-one placement when numbers and missing keys
 * mix.
 */
#include "hierarchical/tree_layout.h"

#include "containers/scratch_room.h"

namespace tevrin {

HRESULT CheckSpacing(const TevrinAlgorithm& run, const LayoutGraph& graph, double smallestSpacing, double breakPoint) {
  // Only a break point strictly between 0 and 1 shortens the checked length: spacing 2 with break
  // point 0.25 is checked as 0.5, while 0, 1 or no number leaves it at 2.
  const double share = breakPoint > 0 && breakPoint < 1 ? breakPoint : 1.0;
  return run.ReportScaleWarning(smallestSpacing * share, run.UnitScale(graph) * share);
}

AlgTevNode* AddVirtualRoot(LayoutGraph& graph) {
  if (graph.rootCount < 2) return nullptr;
  AlgTevNode* virtualRoot = graph.NewNode();
  WKSPoint sum;
  // The roots are the first rootCount nodes, so the new root may go in front only after this loop,
  // or the indexes would shift.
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
  // Read through the links, as the virtual root now stands at index 0 of the node list.
  for (const AlgTevLink* link : virtualRoot->outLinks) roots.Include(link->to->position);
  // With roots at x 3 and 7 and distance 2, growth toward positive x puts the virtual root at 1,
  // toward negative x at 9.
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

bool IsUnnamed(const AlgTevNode* node) { return node->name.IsEmpty(); }

bool SortsBefore(double key, const AlgTevNode* node, double otherKey, const AlgTevNode* other) {
  return key > otherKey || (!(key < otherKey) && NameSortsBefore(node, other));
}

// Missing keys among real ones make no order that a sort could use, so each node finds its place as it comes.
void PlaceEachSiblingAsItComes(std::span<AlgTevNode*> siblings, double (*keyOf)(const AlgTevNode*)) {
  // Keys 1, none, 2 show why: the missing one ties with both, yet 2 goes before 1. The result
  // therefore depends on the order of arrival.
  for (auto next = siblings.begin(); next != siblings.end(); ++next) {
    const double key = keyOf(*next);
    const auto place = std::find_if(siblings.begin(), next, [&](const AlgTevNode* placed) {
      // An unnamed node stops ahead of the first equal key, so a later one lands before an earlier
      // one.
      return IsUnnamed(*next) ? !(key < keyOf(placed)) : SortsBefore(key, *next, keyOf(placed), placed);
    });
    std::rotate(place, next, next + 1);
  }
}

// By insertion, each node beside its key, read once. Answers false, and leaves the siblings as they are, where keys are
// missing among real ones.
[[gnu::always_inline]] inline bool SortFewSiblings(std::span<AlgTevNode*> siblings,
                                                   double (*keyOf)(const AlgTevNode*)) {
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
    anyUnnamed = anyUnnamed || IsUnnamed(siblings[i]);
  }
  if (lacking != 0 && lacking != siblings.size()) return false;
  if (anyUnnamed) {
    const auto unnamedEnd =
        std::stable_partition(keyed.begin(), keyed.end(), [](const Keyed& entry) { return IsUnnamed(entry.node); });
    std::reverse(keyed.begin(), unnamedEnd);
  }
  // Needs at least one sibling. An entry passes only those it sorts strictly before, so ties keep
  // the order prepared above.
  for (auto next = keyed.begin() + 1; next != keyed.end(); ++next) {
    const Keyed entry = *next;
    auto place = next;
    for (; place != keyed.begin() && SortsBefore(entry.key, entry.node, (place - 1)->key, (place - 1)->node); --place) {
      *place = *(place - 1);
    }
    *place = entry;
  }
  for (size_t i = 0; i < siblings.size(); ++i) siblings[i] = keyed[i].node;
  return true;
}

}  // namespace

void SortSeveralSiblings(std::span<AlgTevNode*> siblings, double (*keyOf)(const AlgTevNode*)) {
  if (siblings.size() <= kSiblingsSortedByInsertion) {
    if (!SortFewSiblings(siblings, keyOf)) PlaceEachSiblingAsItComes(siblings, keyOf);
    return;
  }
  // This path reads keys again at each comparison, so they must not change during the sort.
  const auto lacksKey = [&](const AlgTevNode* node) { return std::isnan(keyOf(node)); };
  if (!std::ranges::none_of(siblings, lacksKey) && !std::ranges::all_of(siblings, lacksKey)) {
    PlaceEachSiblingAsItComes(siblings, keyOf);
    return;
  }
  // Reversing must wait until mixed keys are ruled out, since one-by-one placement needs the
  // incoming order. Here A, u1, B, u2, with u1 and u2 unnamed, becomes u2, u1, A, B.
  if (std::ranges::any_of(siblings, IsUnnamed)) {
    std::reverse(siblings.begin(), std::stable_partition(siblings.begin(), siblings.end(), IsUnnamed));
  }
  // With every key there or none the order is a strict weak one, so a stable sort has one result.
  std::ranges::stable_sort(
      siblings, [&](const AlgTevNode* a, const AlgTevNode* b) { return SortsBefore(keyOf(a), a, keyOf(b), b); });
}

}  // namespace tevrin
