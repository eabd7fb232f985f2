// The first order of the layers. `layerPosition` holds each node's sort key, at a wide spacing until the last sort.
#include <vector>

#include "hierarchical/engine/layered_steps.h"
#include "hierarchical/engine/position_counter.h"

namespace tevrin::layered {
namespace {

constexpr double kKeySpacing = 1e6;
// Below every spaced key, so that such a node sorts first.
constexpr double kKeyWithoutLinks = 1e5;
constexpr int kRounds = 64;
constexpr int kRoundsPerSort = 3;

double SumOfUpperKeys(const AlgTevNode* node) {
  double sum = 0;
  for (const AlgTevLink* link : node->inLinks) sum += link->from->layerPosition;
  return sum;
}

void AssignFirstKeys(const Layers& layers) {
  for (int layer = 0; layer < layers.Count(); ++layer) {
    // Below a single node all barycenters would be equal.
    if (layer == 0 || layers[layer - 1].size() == 1) {
      SpaceEvenly(layers[layer], kKeySpacing);
      continue;
    }
    for (AlgTevNode* node : layers[layer]) {
      node->layerPosition = node->inLinks.empty() ? kKeySpacing : SumOfUpperKeys(node) / node->inLinks.size();
    }
  }
}

void Barycenters(Layer layer) {
  for (AlgTevNode* node : layer) {
    double sum = SumOfUpperKeys(node);
    for (const AlgTevLink* link : node->outLinks) sum += link->to->layerPosition;
    const int linkCount = node->inLinks.size() + node->outLinks.size();
    node->layerPosition = linkCount > 0 ? sum / linkCount : kKeyWithoutLinks;
  }
}

void SortAndSpace(const Layers& layers, double step) {
  for (int layer = 0; layer < layers.Count(); ++layer) {
    SortByKeys(layers[layer]);
    SpaceEvenly(layers[layer], step);
  }
}

}  // namespace

// An exchange sort compares each place with all later ones. What it does to the nodes of one key can be had without
// that: read from the left they join a queue, and each smaller key sends the head of the queue to its tail.
void SortByKeys(Layer layer) {
  if (std::ranges::is_sorted(layer, {}, &AlgTevNode::layerPosition)) return;
  struct Entry {
    double key;
    size_t position;
    AlgTevNode* node;
  };
  std::vector<Entry> entries;
  entries.reserve(layer.size());
  for (AlgTevNode* node : layer) entries.push_back({node->layerPosition, entries.size(), node});
  // The positions differ, so this is the stable order of the keys.
  std::ranges::sort(entries, [](const Entry& a, const Entry& b) {
    return a.key < b.key || (a.key == b.key && a.position < b.position);
  });
  // A node alone with its key sends no queue round, so where every key differs the sorted order is the result.
  if (std::ranges::adjacent_find(entries, std::ranges::equal_to(), &Entry::key) == entries.end()) {
    for (size_t i = 0; i < entries.size(); ++i) layer[i] = entries[i].node;
    return;
  }

  PositionCounter smaller(layer.size());
  // The queue of one key, in a ring that holds all the nodes of that key.
  std::vector<AlgTevNode*> ring;
  for (size_t first = 0, end = 0; first < entries.size(); first = end) {
    while (end < entries.size() && entries[end].key == entries[first].key) ++end;
    if (end == first + 1) {
      layer[first] = entries[first].node;
      smaller.Add(entries[first].position);
      continue;
    }
    ring.assign(end - first, nullptr);
    size_t head = 0;
    size_t queued = 0;
    const auto at = [&](size_t place) -> AlgTevNode*& { return ring[(head + place) % ring.size()]; };
    // Each count below the next place is the count below this one for the next node; below the end of the layer lie
    // all the nodes of the earlier keys.
    size_t below = smaller.CountBelow(entries[first].position);
    for (size_t i = first; i < end; ++i) {
      at(queued++) = entries[i].node;
      const size_t belowNext = i + 1 < end ? smaller.CountBelow(entries[i + 1].position) : first;
      const size_t passed = belowNext - below;
      below = belowNext;
      // The head goes to the tail, so many times.
      for (size_t turns = passed % queued; turns > 0; --turns) {
        at(queued) = at(0);
        head = (head + 1) % ring.size();
      }
    }
    for (size_t i = first; i < end; ++i) {
      layer[i] = at(i - first);
      smaller.Add(entries[i].position);
    }
  }
}

void InitialOrder(const Layers& layers) {
  AssignFirstKeys(layers);
  for (int round = 1; round <= kRounds; ++round) {
    for (int layer = 0; layer < layers.Count(); ++layer) Barycenters(layers[layer]);
    if (round % kRoundsPerSort == 0) SortAndSpace(layers, kKeySpacing);
  }
  for (const int first : {0, 1}) {
    for (int layer = first; layer < layers.Count(); layer += 2) Barycenters(layers[layer]);
  }
  SortAndSpace(layers, 1.0);
}

}  // namespace tevrin::layered
