// The first order of the layers. Each node has a sort key, at a wide spacing until the last sort.
//
// The rounds read each key many times, so they work on flat arrays: a node is known by its index among all nodes, its
// neighbours are listed once by index, upper ones first, and the keys lie in one array. The nodes and their
// `layerPosition` get the result at the end; `order` is borrowed meanwhile and given back.
#include <array>
#include <bit>
#include <cstdint>
#include <ranges>
#include <utility>
#include <vector>

#include "hierarchical/engine/layered_steps.h"

namespace tevrin::layered {
namespace {

constexpr double kKeySpacing = 1e6;
// Below every spaced key, so that such a node sorts first.
constexpr double kKeyWithoutLinks = 1e5;
constexpr int kRounds = 64;
constexpr int kRoundsPerSort = 3;

// Counts the positions added below a given one. Adding is cheap and counting takes a look at each block of 64 below,
// which suits many additions and few counts on short lists.
class MarkedPositions {
 public:
  // Forgets what was added, keeping the memory.
  void Reset(size_t size) {
    words_.assign(size / 64 + 1, 0);
    blockCounts_.assign(words_.size(), 0);
  }

  void Add(size_t position) {
    words_[position / 64] |= uint64_t{1} << (position % 64);
    ++blockCounts_[position / 64];
  }

  size_t CountBelow(size_t position) const {
    size_t count = 0;
    for (size_t block = 0; block < position / 64; ++block) count += blockCounts_[block];
    return count + std::popcount(words_[position / 64] & BitsBelow(position));
  }

  // Those from one position up to a later one, which two counts from the start would give as well.
  size_t CountBetween(size_t from, size_t to) const {
    if (to == from + 1 && (words_[from / 64] & (uint64_t{1} << (from % 64))) == 0) return 0;
    if (from / 64 != to / 64) return CountBelow(to) - CountBelow(from);
    return std::popcount(words_[from / 64] & BitsBelow(to) & ~BitsBelow(from));
  }

 private:
  static uint64_t BitsBelow(size_t position) { return (uint64_t{1} << (position % 64)) - 1; }

  std::vector<uint64_t> words_;
  std::vector<uint32_t> blockCounts_;
};

// What a sort of items by keys works in, kept from one sort to the next.
template <class Item>
struct SortScratch {
  struct Entry {
    double key;
    uint32_t position;
    Item item;
  };
  std::vector<Entry> entries;
  MarkedPositions smaller;
  // The queue of one key, in a ring that holds all the items of that key.
  std::vector<Item> ring;
};

// An exchange sort compares each place with all later ones. What it does to the items of one key can be had without
// that: read from the left they join a queue, and each smaller key sends the head of the queue to its tail.
template <class Item, class KeyOf>
void SortItemsByKeys(std::span<Item> items, KeyOf keyOf, SortScratch<Item>& scratch) {
  if (std::ranges::is_sorted(items, {}, keyOf)) return;
  using Entry = SortScratch<Item>::Entry;
  std::vector<Entry>& entries = scratch.entries;
  entries.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) entries[i] = {keyOf(items[i]), static_cast<uint32_t>(i), items[i]};
  // The positions differ, so this is the stable order of the keys.
  std::ranges::sort(entries, [](const Entry& a, const Entry& b) {
    return a.key < b.key || (a.key == b.key && a.position < b.position);
  });
  // An item alone with its key sends no queue round, so where every key differs the sorted order is the result.
  const auto lastTie = std::ranges::adjacent_find(entries | std::views::reverse, std::ranges::equal_to(), &Entry::key);
  if (lastTie == entries.rend()) {
    for (size_t i = 0; i < entries.size(); ++i) items[i] = entries[i].item;
    return;
  }
  // Past the last key that several items share no count is asked for.
  const size_t countedEnd = entries.rend() - lastTie - 1;

  MarkedPositions& smaller = scratch.smaller;
  smaller.Reset(items.size());
  std::vector<Item>& ring = scratch.ring;
  for (size_t first = 0, end = 0; first < entries.size(); first = end) {
    const double key = entries[first].key;
    for (end = first + 1; end < entries.size() && entries[end].key == key;) ++end;
    if (end == first + 1) {
      items[first] = entries[first].item;
      if (first < countedEnd) smaller.Add(entries[first].position);
      continue;
    }
    ring.assign(end - first, Item());
    size_t head = 0;
    size_t queued = 0;
    const auto at = [&](size_t place) -> Item& { return ring[(head + place) % ring.size()]; };
    // The smaller keys between this place and the next send the queue round; past the last place lie all the items of
    // the earlier keys that are not below it.
    size_t below = smaller.CountBelow(entries[first].position);
    for (size_t i = first; i < end; ++i) {
      at(queued++) = entries[i].item;
      size_t passed = first - below;
      if (i + 1 < end) {
        passed = smaller.CountBetween(entries[i].position, entries[i + 1].position);
        below += passed;
      }
      // The head goes to the tail, so many times.
      for (size_t turns = passed % queued; turns > 0; --turns) {
        at(queued) = at(0);
        head = (head + 1) % ring.size();
      }
    }
    for (size_t i = first; i < end; ++i) {
      items[i] = at(i - first);
      if (i < countedEnd) smaller.Add(entries[i].position);
    }
  }
}

class FlatLayers {
 public:
  explicit FlatLayers(const Layers& layers)
      : layers_(layers),
        nodes_(layers.AllNodes().begin(), layers.AllNodes().end()),
        ids_(nodes_.size()),
        keys_(nodes_.size()),
        borrowedOrders_(nodes_.size()),
        upperCounts_(nodes_.size()),
        starts_(nodes_.size() + 1) {
    for (size_t id = 0; id < nodes_.size(); ++id) {
      ids_[id] = static_cast<int>(id);
      keys_[id] = nodes_[id]->layerPosition;
      borrowedOrders_[id] = std::exchange(nodes_[id]->order, static_cast<int32_t>(id));
    }
    for (size_t id = 0; id < nodes_.size(); ++id) {
      const AlgTevNode* node = nodes_[id];
      for (const AlgTevLink* link : node->inLinks) neighbours_.push_back(link->from->order);
      upperCounts_[id] = static_cast<int>(neighbours_.size() - starts_[id]);
      for (const AlgTevLink* link : node->outLinks) neighbours_.push_back(link->to->order);
      starts_[id + 1] = neighbours_.size();
    }
    GroupByDegree();
  }

  int Count() const { return layers_.Count(); }
  std::span<int> operator[](int layer) { return {&ids_[layers_.StartOf(layer)], layers_[layer].size()}; }
  double& KeyOf(int id) { return keys_[id]; }

  // The sum of the keys of a node's upper neighbours, and their number.
  double SumOfUpperKeys(int id) const {
    double sum = 0;
    for (size_t i = starts_[id]; i < starts_[id] + upperCounts_[id]; ++i) sum += keys_[neighbours_[i]];
    return sum;
  }
  int UpperCount(int id) const { return upperCounts_[id]; }
  // Gives each node of the layer the mean key of all its neighbours, summed upper ones first from 0. No node has a
  // neighbour in its own layer, so the nodes can take their turns in any order: those with few neighbours, most of a
  // tree's, come first in lists of their own, one for each number of neighbours, with a loop of fixed length.
  void Barycenters(int layer) {
    MeansOfFixed(layer, std::make_index_sequence<kFixedDegrees>());
    double* const keys = keys_.data();
    const int* const neighbours = neighbours_.data();
    for (size_t i = groups_[layer][kFixedDegrees]; i < groups_[layer + 1][kFixedDegrees]; ++i) {
      const int id = others_[i];
      const size_t first = starts_[id];
      const size_t end = starts_[id + 1];
      if (first == end) {
        keys[id] = kKeyWithoutLinks;
        continue;
      }
      double sum = 0;
      for (size_t n = first; n < end; ++n) sum += keys[neighbours[n]];
      keys[id] = sum / static_cast<double>(end - first);
    }
  }

  void SpaceEvenly(std::span<const int> layer, double step) {
    for (size_t i = 0; i < layer.size(); ++i) keys_[layer[i]] = static_cast<double>(i + 1) * step;
  }

  void SortByKeys(std::span<int> layer) {
    SortItemsByKeys(
        layer, [this](int id) { return keys_[id]; }, sortScratch_);
  }

  // Puts the nodes in the order of the ids, with their keys, and gives back what was borrowed.
  void Apply() const {
    const std::span<AlgTevNode*> nodes = layers_.AllNodes();
    for (size_t i = 0; i < ids_.size(); ++i) {
      AlgTevNode* node = nodes_[ids_[i]];
      nodes[i] = node;
      node->layerPosition = keys_[ids_[i]];
    }
    for (size_t id = 0; id < nodes_.size(); ++id) nodes_[id]->order = borrowedOrders_[id];
  }

 private:
  void GroupByDegree();

  const Layers& layers_;
  std::vector<AlgTevNode*> nodes_;
  // The ids of all layers, each from left to right.
  std::vector<int> ids_;
  std::vector<double> keys_;
  std::vector<int32_t> borrowedOrders_;
  std::vector<int> upperCounts_;
  std::vector<size_t> starts_;
  std::vector<int> neighbours_;
  SortScratch<int> sortScratch_;

  // The nodes with one neighbour up to those with kFixedDegrees, each one as its id followed by its neighbours.
  static constexpr size_t kFixedDegrees = 10;
  std::array<std::vector<int>, kFixedDegrees> fixed_;
  // Where each layer's nodes begin in those lists, and in the list of the others.
  std::vector<std::array<size_t, kFixedDegrees + 1>> groups_;

  template <size_t... Degree>
  void MeansOfFixed(int layer, std::index_sequence<Degree...> /*unused*/) {
    (MeansOf<Degree + 1>(layer), ...);
  }
  template <size_t Degree>
  void MeansOf(int layer) {
    double* const keys = keys_.data();
    const int* const list = fixed_[Degree - 1].data();
    for (size_t i = groups_[layer][Degree - 1]; i < groups_[layer + 1][Degree - 1]; i += Degree + 1) {
      keys[list[i]] = SumOf(keys, &list[i + 1], std::make_index_sequence<Degree>()) / Degree;
    }
  }
  // From 0, in the order of the list, written out with no loop.
  template <size_t... N>
  static double SumOf(const double* keys, const int* neighbours, std::index_sequence<N...> /*unused*/) {
    double sum = 0;
    ((sum += keys[neighbours[N]]), ...);
    return sum;
  }
  std::vector<int> others_;
};

void FlatLayers::GroupByDegree() {
  groups_.reserve(layers_.Count() + 1);
  groups_.emplace_back();
  for (int layer = 0; layer < layers_.Count(); ++layer) {
    for (const int id : (*this)[layer]) {
      const size_t degree = starts_[id + 1] - starts_[id];
      if (degree == 0 || degree > kFixedDegrees) {
        others_.push_back(id);
        continue;
      }
      std::vector<int>& list = fixed_[degree - 1];
      list.push_back(id);
      for (size_t i = starts_[id]; i < starts_[id + 1]; ++i) list.push_back(neighbours_[i]);
    }
    groups_.emplace_back();
    for (size_t degree = 0; degree < kFixedDegrees; ++degree) groups_.back()[degree] = fixed_[degree].size();
    groups_.back()[kFixedDegrees] = others_.size();
  }
}

void AssignFirstKeys(FlatLayers& layers) {
  for (int layer = 0; layer < layers.Count(); ++layer) {
    // Below a single node all barycenters would be equal.
    if (layer == 0 || layers[layer - 1].size() == 1) {
      layers.SpaceEvenly(layers[layer], kKeySpacing);
      continue;
    }
    for (const int id : layers[layer]) {
      const int upper = layers.UpperCount(id);
      layers.KeyOf(id) = upper == 0 ? kKeySpacing : layers.SumOfUpperKeys(id) / upper;
    }
  }
}

void SortAndSpace(FlatLayers& layers, double step) {
  for (int layer = 0; layer < layers.Count(); ++layer) {
    layers.SortByKeys(layers[layer]);
    layers.SpaceEvenly(layers[layer], step);
  }
}

}  // namespace

void SortByKeys(Layer layer) {
  SortScratch<AlgTevNode*> scratch;
  SortItemsByKeys(
      layer, [](const AlgTevNode* node) { return node->layerPosition; }, scratch);
}

void InitialOrder(const Layers& layers) {
  FlatLayers flat(layers);
  AssignFirstKeys(flat);
  for (int round = 1; round <= kRounds; ++round) {
    for (int layer = 0; layer < flat.Count(); ++layer) flat.Barycenters(layer);
    if (round % kRoundsPerSort == 0) SortAndSpace(flat, kKeySpacing);
  }
  for (const int first : {0, 1}) {
    for (int layer = first; layer < flat.Count(); layer += 2) flat.Barycenters(layer);
  }
  SortAndSpace(flat, 1.0);
  flat.Apply();
}

}  // namespace tevrin::layered
