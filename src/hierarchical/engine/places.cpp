// The places within the layers. In order of priority each node moves toward the barycenter of its neighbours. It pushes
// the nodes that still wait ahead of it, but none that has had its turn. Dummies go first, so long links run straight.
#include <numeric>

#include "hierarchical/engine/dummy_chains.h"
#include "hierarchical/engine/layered_steps.h"
#include "hierarchical/engine/position_counter.h"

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

// The indices of the layer's nodes, in the order of their turns.
std::vector<int> TurnsOf(const Layers& layers, int layer, Side side, const PlacingRules& rules) {
  const int behind = side == Side::Upper ? layer - 1 : layer + 1;
  const Layer nodes = layers[layer];
  const auto priorityOf = [&](int index) {
    return IsDummy(nodes[index]) ? std::ssize(layers[behind]) + 1 : LinksToward(nodes[index], side).size();
  };
  std::vector<int> turns(nodes.size());
  std::iota(turns.begin(), turns.end(), 0);
  if (rules.rightmostFirst) std::ranges::reverse(turns);
  std::ranges::stable_sort(turns, std::greater(), priorityOf);
  return turns;
}

// Places are distinct as long as their offsets, place less index, never fall from left to right. So a node can take any
// offset between those of the nearest settled nodes, and the nodes that it pushes need not be moved before their turn.
void PlaceLayer(const Layers& layers, int layer, Side side, const PlacingRules& rules) {
  const Layer nodes = layers[layer];
  // The settled nodes, found by rank; before the first and after the last stand the bounds of the layer.
  PositionCounter settled(nodes.size());
  std::vector<int64_t> offsets(nodes.size());
  int settledCount = 0;
  for (const int index : TurnsOf(layers, layer, side, rules)) {
    const int before = settled.CountBelow(index);
    const int64_t least = before > 0 ? offsets[settled.PositionOfRank(before)] : rules.leastPlace;
    const int64_t most =
        before < settledCount ? offsets[settled.PositionOfRank(before + 1)] : std::numeric_limits<int64_t>::max();
    const int64_t offset = std::clamp(Barycenter(nodes[index], side) - index, least, most);
    offsets[index] = offset;
    settled.Add(index);
    ++settledCount;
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
