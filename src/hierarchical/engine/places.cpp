// The places within the layers. In order of priority each node moves toward the barycenter of its neighbours. It pushes
// the nodes that still wait ahead of it, but none that has had its turn. Dummies go first, so long links run straight.
#include <numeric>

#include "hierarchical/engine/dummy_chains.h"
#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

// Where the two methods differ.
struct PlacingRules {
  // Which of the nodes of equal priority goes first.
  bool rightmostFirst;
  int64_t leastPlace;
};

constexpr PlacingRules kByPriority = {.rightmostFirst = true, .leastPlace = 1};
constexpr PlacingRules kSimple = {.rightmostFirst = false, .leastPlace = std::numeric_limits<int64_t>::min()};

// Priorities up to twice the layer's width and this many more are sorted by a count of each.
constexpr size_t kShortCount = 64;

// The indices of the layer's nodes, in the order of their turns: higher priorities first, and of equal ones the
// rightmost or the leftmost first. The priorities are small counts, so a count of each sorts them in one pass.
std::vector<int> TurnsOf(const Layers& layers, int layer, Side side, const PlacingRules& rules) {
  const int behind = side == Side::Upper ? layer - 1 : layer + 1;
  const Layer nodes = layers[layer];
  const auto priorityOf = [&](int index) {
    return IsDummy(nodes[index]) ? layers[behind].size() + 1 : LinksToward(nodes[index], side).size();
  };
  std::vector<int> turns(nodes.size());
  std::iota(turns.begin(), turns.end(), 0);
  if (rules.rightmostFirst) std::ranges::reverse(turns);
  std::vector<size_t> priorities(nodes.size());
  size_t highest = 0;
  for (size_t index = 0; index < nodes.size(); ++index) {
    priorities[index] = priorityOf(index);
    highest = std::max(highest, priorities[index]);
  }
  // A node with very many parallel links would make the count long.
  if (highest > 2 * nodes.size() + kShortCount) {
    std::ranges::stable_sort(turns, std::greater(), [&](int index) { return priorities[index]; });
    return turns;
  }
  // Where the turns of each priority begin.
  std::vector<size_t> starts(highest + 2);
  for (const size_t priority : priorities) ++starts[highest - priority + 1];
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  std::vector<int> sorted(turns.size());
  for (const int index : turns) sorted[starts[highest - priorities[index]]++] = index;
  return sorted;
}

// Places are distinct as long as their offsets, place less index, never fall from left to right. So a node can take any
// offset between those of the nearest settled nodes, and the nodes that it pushes need not be moved before their turn.
//
// The turns are known before the first, so the nearest settled nodes of each are found backward: all nodes stand in a
// list, and each in the reverse order of the turns leaves it, with its neighbours there then noted.
void PlaceLayer(const Layers& layers, int layer, Side side, const PlacingRules& rules) {
  const Layer nodes = layers[layer];
  const int size = static_cast<int>(nodes.size());
  const std::vector<int> turns = TurnsOf(layers, layer, side, rules);
  // Beyond the ends stand the bounds of the layer, -1 and size.
  std::vector<int> left(size);
  std::vector<int> right(size);
  for (int index = 0; index < size; ++index) {
    left[index] = index - 1;
    right[index] = index + 1;
  }
  for (auto turn = turns.rbegin(); turn != turns.rend(); ++turn) {
    if (left[*turn] >= 0) right[left[*turn]] = right[*turn];
    if (right[*turn] < size) left[right[*turn]] = left[*turn];
  }
  std::vector<int64_t> offsets(nodes.size());
  for (const int index : turns) {
    const int64_t least = left[index] >= 0 ? offsets[left[index]] : rules.leastPlace;
    const int64_t most = right[index] < size ? offsets[right[index]] : std::numeric_limits<int64_t>::max();
    const int64_t offset = std::clamp(Barycenter(nodes[index], side) - index, least, most);
    offsets[index] = offset;
    nodes[index]->layerPosition = static_cast<double>(offset + index);
  }
}

void PlaceLayers(const Layers& layers, Sweep sweep, const PlacingRules& rules) {
  for (const int layer : layers.SweptBy(sweep)) PlaceLayer(layers, layer, SideBehind(sweep), rules);
}

}  // namespace

void AssignPlacesByPriority(const Layers& layers) {
  for (const Sweep sweep : {Sweep::Downward, Sweep::Upward, Sweep::Downward}) PlaceLayers(layers, sweep, kByPriority);
}

void AssignPlacesSimple(const Layers& layers, Sweep leading) {
  PlaceLayers(layers, leading, kSimple);
  PlaceLayers(layers, Opposite(leading), kSimple);
  // The last sweep starts in the middle.
  const int middle = layers.Count() / 2;
  for (const int layer : layers.SweptBy(leading)) {
    const bool isReached = leading == Sweep::Downward ? layer >= middle : layer <= middle;
    if (isReached) PlaceLayer(layers, layer, SideBehind(leading), kSimple);
  }
}

}  // namespace tevrin::layered
