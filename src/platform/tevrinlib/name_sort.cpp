// The order of a node list by name.
//
// Names are read four units at a time as leads: 64-bit numbers that hold the units from some offset on, the first in
// the highest bits, and zeros where a name has ended. Within a stretch of nodes whose names agree on everything before
// the offset, leads that differ order their names as the names themselves do, so a large stretch is sorted on its
// leads alone, by counting, and only the nodes that tie go on to the next four units. Small stretches, and those whose
// names have all ended, are sorted by comparison. Every step keeps equal names in the order that they came, so the
// whole is a stable sort by name.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "tevrinlib/node.h"

namespace tevrin {
namespace {

constexpr size_t kLeadUnits = 4;
// Below this many nodes, counting costs more than comparing.
constexpr size_t kLeastCounted = 256;
// Below this many, a plain insertion is quickest.
constexpr size_t kLeastMerged = 16;

uint64_t LeadOf(std::u16string_view name, size_t offset) {
  if (name.size() >= offset + kLeadUnits) {
    // Four units at once, turned round so that the first stands highest.
    uint64_t units = 0;
    std::memcpy(&units, name.data() + offset, sizeof(units));
    if constexpr (std::endian::native == std::endian::little) {
      units = std::rotl(units, 32);
      units = ((units >> 16U) & 0x0000FFFF0000FFFFU) | ((units & 0x0000FFFF0000FFFFU) << 16U);
    }
    return units;
  }
  // Fewer than four units are left: each goes to its own place, and the places of the missing ones stay zero.
  uint64_t lead = 0;
  const size_t left = name.size() > offset ? name.size() - offset : 0;
  for (size_t i = 0; i < left; ++i) lead |= uint64_t{name[offset + i]} << (16U * (kLeadUnits - 1 - i));
  return lead;
}

struct LedNode {
  uint64_t lead;
  AlgTevNode* node;
};

bool LedBefore(const LedNode& a, const LedNode& b) {
  return a.lead != b.lead ? a.lead < b.lead : NameSortsBefore(a.node, b.node);
}

// Stable: an entry passes only those that it sorts strictly before.
template <class Entry, class Order>
void InsertionSort(Entry* first, size_t count, Order sortsBefore) {
  for (size_t i = 1; i < count; ++i) {
    const Entry entry = first[i];
    size_t at = i;
    for (; at > 0 && sortsBefore(entry, first[at - 1]); --at) first[at] = first[at - 1];
    first[at] = entry;
  }
}

// A stable sort on the leads alone, a byte at a time from the lowest. A byte that all leads share needs no pass. The
// passes go to and fro between the two, and the answer is the one that holds the sorted entries.
LedNode* CountingSort(LedNode* entries, LedNode* scratch, size_t count) {
  uint64_t varying = 0;
  for (size_t i = 1; i < count; ++i) varying |= entries[i].lead ^ entries[0].lead;
  LedNode* from = entries;
  LedNode* to = scratch;
  for (unsigned shift = 0; shift < 64; shift += 8) {
    if (((varying >> shift) & 0xFFU) == 0) continue;
    std::array<uint32_t, 256> tally{};
    for (size_t i = 0; i < count; ++i) ++tally[(from[i].lead >> shift) & 0xFFU];
    uint32_t start = 0;
    for (uint32_t& entry : tally) start += std::exchange(entry, start);
    for (size_t i = 0; i < count; ++i) to[tally[(from[i].lead >> shift) & 0xFFU]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

struct Stretch {
  size_t first;
  size_t count;
  size_t offset;
};

class NameSorter {
 public:
  NameSorter(LedNode* entries, LedNode* scratch) : entries_(entries), scratch_(scratch) {}

  void Sort(size_t count) {
    count_ = count;
    Take({0, count, 0});
    while (!pending_.empty()) {
      const Stretch stretch = pending_.back();
      pending_.pop_back();
      SortStretch(stretch);
    }
  }

  // Where the sorted entries stand.
  const LedNode* Entries() const { return entries_; }

 private:
  void SortStretch(const Stretch& stretch) {
    LedNode* first = Led(stretch);
    if (stretch.count < kLeastMerged) return InsertionSort(first, stretch.count, LedBefore);
    if (stretch.count < kLeastCounted) return std::stable_sort(first, first + stretch.count, LedBefore);
    if (LedNode* const sorted = CountingSort(first, scratch_, stretch.count); sorted != first) {
      // A stretch of all the entries leaves them where they now are, and the entries become the scratch.
      if (stretch.count == count_) {
        std::swap(entries_, scratch_);
        first = entries_;
      } else {
        std::copy(sorted, sorted + stretch.count, first);
      }
    }
    for (size_t tie = 0; tie < stretch.count;) {
      size_t end = tie + 1;
      while (end < stretch.count && first[end].lead == first[tie].lead) ++end;
      if (end - tie > 1) TakeTie({stretch.first + tie, end - tie, stretch.offset + kLeadUnits});
      tie = end;
    }
  }

  // Nodes whose names agree on every unit before the offset, where one is there.
  void TakeTie(const Stretch& tie) {
    LedNode* const first = entries_ + tie.first;
    const bool ended = std::all_of(first, first + tie.count,
                                   [&](const LedNode& entry) { return entry.node->name.View().size() <= tie.offset; });
    // Such names differ, if at all, only in zeros at their ends, which leads cannot tell apart.
    if (ended) {
      std::stable_sort(first, first + tie.count,
                       [](const LedNode& a, const LedNode& b) { return NameSortsBefore(a.node, b.node); });
      return;
    }
    Take(tie);
  }

  // Without the memory to keep it for later, a stretch is sorted by comparison at once, which gives the same order.
  void Take(const Stretch& stretch) {
    try {
      pending_.push_back(stretch);
    } catch (const std::bad_alloc&) {
      LedNode* const first = Led(stretch);
      std::stable_sort(first, first + stretch.count, LedBefore);
    }
  }

  // Gives the entries of the stretch the leads at its offset.
  LedNode* Led(const Stretch& stretch) {
    LedNode* const first = entries_ + stretch.first;
    for (size_t i = 0; i < stretch.count; ++i) first[i].lead = LeadOf(first[i].node->name.View(), stretch.offset);
    return first;
  }

  LedNode* entries_;
  LedNode* scratch_;
  size_t count_ = 0;
  std::vector<Stretch> pending_;
};

}  // namespace

void SortNodesByAscName(NodeList& nodes) {
  const size_t count = nodes.size();
  if (count < 2) return;
  // Nodes often come in the order of their names already, which a stable sort keeps as it is. Where they do not, the
  // first pair out of order soon says so.
  if (std::is_sorted(nodes.begin(), nodes.end(), kNameOrder)) return;
  const std::unique_ptr<LedNode[]> entries(new (std::nothrow) LedNode[count]);
  const std::unique_ptr<LedNode[]> scratch(count < kLeastCounted ? nullptr : new (std::nothrow) LedNode[count]);
  if (!entries || (count >= kLeastCounted && !scratch)) {
    std::ranges::stable_sort(nodes, kNameOrder);
    return;
  }
  for (size_t i = 0; i < count; ++i) entries[i] = {0, nodes[static_cast<int>(i)]};
  NameSorter sorter(entries.get(), scratch.get());
  sorter.Sort(count);
  const LedNode* const sorted = sorter.Entries();
  for (size_t i = 0; i < count; ++i) nodes[static_cast<int>(i)] = sorted[i].node;
}

}  // namespace tevrin
