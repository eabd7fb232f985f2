// What the nodes and the links of a layout graph have in common.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "brimlet/string.h"
#include "component/unknown.h"
#include "containers/base_array.h"

namespace tevrin {

class AlgTevContainer;
class AlgTevLink;
class AlgTevNode;

// Lists do not own their elements, the LayoutGraph does. They never hold null.
using NodeList = BaseArray<AlgTevNode*>;
using LinkList = BaseArray<AlgTevLink*>;

// The state marks that the graph builder sets. All other values belong to the layouts, which name their own.
namespace mark {

constexpr int32_t kMainLineEnd = -3;
constexpr int32_t kRoot = -2;
constexpr int32_t kNone = 0;
constexpr int32_t kSetAsideLoop = 10;
constexpr int32_t kInsideContainer = 12;
constexpr int32_t kCrossesContainer = 13;
// This mark and every higher one.
constexpr int32_t kNotWrittenBack = 8888;

}  // namespace mark

class AlgTevElement {
 public:
  AlgTevElement(const AlgTevElement&) = delete;
  AlgTevElement& operator=(const AlgTevElement&) = delete;

  bool IsWrittenBack() const { return state < mark::kNotWrittenBack; }

  int32_t state = mark::kNone;
  // Where the feature stands in the gathered list that the graph builder made the element from, and -1 for an element
  // made otherwise, a copy among them. The write-back keeps what it wrote under that place.
  int32_t gatheredAt = -1;
  // Rises in the order of creation. It breaks the ties that must not fall to an address.
  const uint64_t serial;
  // The identity of the feature's table, where the graph builder has read it, to be compared and never called. A
  // feature keeps its table, so a copy takes it too.
  const IUnknown* featureTable = nullptr;

 protected:
  AlgTevElement() : serial(nextSerial_.fetch_add(1, std::memory_order_relaxed)) {}
  ~AlgTevElement() = default;

 private:
  static std::atomic<uint64_t> nextSerial_;
};

// Whether text a comes before text b unit by unit, a shorter text before a longer one that begins with it. Four units
// are passed at a time while they agree, and the first unit that differs is found among them by its bits.
inline bool UnitsSortBefore(std::u16string_view a, std::u16string_view b) {
  const size_t common = std::min(a.size(), b.size());
  size_t at = 0;
  for (; at + 4 <= common; at += 4) {
    uint64_t unitsA = 0;
    uint64_t unitsB = 0;
    std::memcpy(&unitsA, a.data() + at, sizeof(unitsA));
    std::memcpy(&unitsB, b.data() + at, sizeof(unitsB));
    if (unitsA == unitsB) continue;
    const uint64_t differing = unitsA ^ unitsB;
    const int bit =
        std::endian::native == std::endian::little ? std::countr_zero(differing) : std::countl_zero(differing);
    const size_t unit = at + static_cast<size_t>(bit) / 16U;
    return a[unit] < b[unit];
  }
  for (; at < common; ++at) {
    if (a[at] != b[at]) return a[at] < b[at];
  }
  return a.size() < b.size();
}

// The order of nodes, or of links, by name, as an object that a sort or a search can inline. NameSortsBefore is defined
// with each of the two.
inline constexpr auto kNameOrder = [](const auto* a, const auto* b) { return NameSortsBefore(a, b); };

// The search of InsertSorted, kept out of the short way that most insertions take.
template <class Element, class Order>
[[gnu::noinline]] void InsertSortedBefore(BaseArray<Element*>& list, Element* element, Order sortsBefore, int start) {
  const auto place = std::upper_bound(list.begin() + start, list.end() - 1, element, sortsBefore);
  list.insert(static_cast<int>(place - list.begin()), element);
}

// Inserts into the sorted entries from start on, behind those that the element does not sort before.
template <class Element, class Order>
void InsertSorted(BaseArray<Element*>& list, Element* element, Order sortsBefore, int start = 0) {
  // Elements often come in order, and then one comparison with the last entry finds the end.
  if (list.size() <= start || !sortsBefore(element, list[list.size() - 1])) {
    list.push_back(element);
    return;
  }
  InsertSortedBefore(list, element, sortsBefore, start);
}

}  // namespace tevrin
