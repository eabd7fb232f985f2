// PointerTable: a map from pointers to values, by open addressing in one block. A slot holds a key and its value, or
// nothing, and a key lies in the first free slot at or after the one that its address picks: the highest bits of the
// address times a large odd constant, which spread even keys that stand at one stride from each other. At most half the
// slots are in use. The table is only ever asked for one key, never walked, so addresses cannot reach a result.
//
// When memory is refused, Reserve and Place throw std::bad_alloc and the table is unchanged.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tevrin {

template <class Key, class Value>
class PointerTable {
 public:
  // Room for so many keys without growing.
  void Reserve(size_t count) {
    if (2 * count > slots_.size()) Rehash(std::bit_ceil(std::max<size_t>(kLeastSlots, 2 * count)));
  }

  // The value of a non-null key, made with its default where the key is new.
  Value& Place(const Key* key) {
    if (2 * (count_ + 1) > slots_.size()) Rehash(std::max<size_t>(kLeastSlots, 2 * slots_.size()));
    Slot& slot = slots_[IndexOf(key)];
    if (!slot.key) {
      slot.key = key;
      ++count_;
    }
    return slot.value;
  }

  // Null for a key that has no value.
  const Value* Find(const Key* key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[IndexOf(key)];
    return slot.key ? &slot.value : nullptr;
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  void Clear() noexcept {
    slots_.clear();
    count_ = 0;
  }

 private:
  static constexpr size_t kLeastSlots = 16;

  struct Slot {
    const Key* key = nullptr;
    Value value{};
  };

  // The slot that holds the key, or the free one where it would go.
  size_t IndexOf(const Key* key) const {
    const uint64_t mixed = reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15U;
    // The middle bits of the product crowd keys that lie one stride apart into neighbouring slots; the highest do not.
    size_t at = static_cast<size_t>(mixed >> shift_);
    while (slots_[at].key && slots_[at].key != key) at = (at + 1) & mask_;
    return at;
  }

  // A power of two of slots.
  void Rehash(size_t slotCount) {
    std::vector<Slot> old(slotCount);
    old.swap(slots_);
    mask_ = slotCount - 1;
    shift_ = std::countl_zero(static_cast<uint64_t>(mask_));  // as many of the highest bits as pick a slot
    for (const Slot& slot : old) {
      if (slot.key) slots_[IndexOf(slot.key)] = slot;
    }
  }

  std::vector<Slot> slots_;
  // Kept with the slots, so that a look-up need not work them out.
  size_t mask_ = 0;
  int shift_ = 0;
  size_t count_ = 0;
};

}  // namespace tevrin
