// Hash: a map from pointers or texts to values, in 17 buckets that are each kept in ascending order of hash.
//
// A key that converts to std::u16string_view is a text, compared exactly; any other key is a pointer, compared by
// value. The table owns its entries but never what a pointer key or value points to. Entries do not move, so a pointer
// to a value holds until its entry is removed.
//
// A walk goes bucket by bucket. With pointer keys that order depends on addresses and must not reach a result. The
// entry that a walk stands on may be removed; no other may.
//
// When memory is refused, Insert throws std::bad_alloc and the table is unchanged.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "brimlet/hash_proc.h"

namespace tevrin {

template <typename Key, typename Value>
struct HashEntry {
  const Key key;
  Value value;
  HashEntry* next;  // in the same bucket
  uint32_t hash;
};

template <typename Key, typename Value>
class Hash {
  static constexpr bool kTextKeys = std::is_convertible_v<const Key&, std::u16string_view>;
  static_assert(kTextKeys || std::is_pointer_v<Key>, "a key is a text or a pointer");

 public:
  using Entry = HashEntry<Key, Value>;
  using KeyView = std::conditional_t<kTextKeys, std::u16string_view, const std::remove_pointer_t<Key>*>;

  static constexpr uint32_t kBucketCount = 17;

  // Fetches the successor on arrival, so it can leave an entry that has been removed since.
  template <typename Visited>
  class Walk {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = Visited*;
    using reference = Visited&;

    Walk() = default;
    Walk(const Hash* table, Entry* entry)
        : table_(table), entry_(entry), successor_(entry ? table->Successor(*entry) : nullptr) {}

    Visited& operator*() const { return *entry_; }
    Visited* operator->() const { return entry_; }
    Walk& operator++() { return *this = Walk(table_, successor_); }
    Walk operator++(int) { return std::exchange(*this, Walk(table_, successor_)); }
    bool operator==(const Walk& other) const { return entry_ == other.entry_; }

   private:
    const Hash* table_ = nullptr;
    Entry* entry_ = nullptr;
    Entry* successor_ = nullptr;
  };

  Hash() = default;
  Hash(Hash&& other) noexcept { buckets_.swap(other.buckets_); }
  Hash& operator=(Hash&& other) noexcept {
    Hash taken(std::move(other));
    buckets_.swap(taken.buckets_);
    return *this;
  }
  ~Hash() { RemoveAll(); }

  // HashProc of a text; for a pointer, DJB2 of its eight bytes, lowest first, without the top bit.
  static uint32_t HashKey(KeyView key) {
    if constexpr (kTextKeys) {
      return HashProc(key);
    } else {
      const uint64_t address = reinterpret_cast<uintptr_t>(key);
      uint32_t hash = 5381;
      for (int shift = 0; shift < 64; shift += 8) hash = hash * 33 + static_cast<uint8_t>(address >> shift);
      return hash & 0x7FFFFFFF;
    }
  }

  // True when the key was there already and only its value was replaced.
  bool Insert(const Key& key, Value value) {
    const uint32_t hash = HashKey(key);
    Bucket& bucket = buckets_[hash % kBucketCount];
    auto [index, found] = Locate(key, hash);
    if (found) {
      found->value = std::move(value);
      return true;
    }
    // An entry follows those of the same hash, unless the head of the bucket is the only such one.
    if (index == 1 && bucket[0].hash == hash) index = 0;
    Entry* next = index < std::ssize(bucket) ? bucket[index].entry : nullptr;
    std::unique_ptr<Entry> entry(new Entry{key, std::move(value), next, hash});
    bucket.insert(bucket.begin() + index, Slot{hash, entry.get()});
    Entry* added = entry.release();
    if (index > 0) bucket[index - 1].entry->next = added;
    return false;
  }

  // Leaves `value` alone when the key is absent.
  bool Find(KeyView key, Value& value) const {
    const Value* found = Lookup(key);
    if (found) value = *found;
    return found != nullptr;
  }

  // Null when the key is absent.
  const Value* Lookup(KeyView key) const {
    const Entry* found = Locate(key, HashKey(key)).found;
    return found ? &found->value : nullptr;
  }
  Value* Lookup(KeyView key) { return const_cast<Value*>(std::as_const(*this).Lookup(key)); }

  bool Contains(KeyView key) const { return Lookup(key) != nullptr; }

  // False when the key is absent.
  bool Remove(KeyView key) {
    const auto [index, found] = Locate(key, HashKey(key));
    if (!found) return false;
    const std::unique_ptr<Entry> entry(found);
    Bucket& bucket = buckets_[entry->hash % kBucketCount];
    if (index > 0) bucket[index - 1].entry->next = entry->next;
    bucket.erase(bucket.begin() + index);
    return true;
  }

  void RemoveAll() noexcept {
    for (Bucket& bucket : buckets_) {
      for (const Slot& slot : std::exchange(bucket, {})) delete slot.entry;
    }
  }

  int size() const {
    size_t count = 0;
    for (const Bucket& bucket : buckets_) count += bucket.size();
    return static_cast<int>(count);
  }
  bool empty() const { return FirstEntryFrom(0) == nullptr; }

  Walk<Entry> begin() { return {this, FirstEntryFrom(0)}; }
  Walk<Entry> end() { return {}; }
  Walk<const Entry> begin() const { return {this, FirstEntryFrom(0)}; }
  Walk<const Entry> end() const { return {}; }

 private:
  // A bucket owns its entries. Slots are plain so that an insertion shifts them as one block, and they repeat the hash
  // so that bisection touches no entry.
  struct Slot {
    uint32_t hash;
    Entry* entry;
  };
  using Bucket = std::vector<Slot>;

  struct Place {
    std::ptrdiff_t index;  // of the entry found, else of the first one with a greater hash
    Entry* found;
  };

  Place Locate(KeyView key, uint32_t hash) const {
    const Bucket& bucket = buckets_[hash % kBucketCount];
    auto slot = std::ranges::lower_bound(bucket, hash, {}, &Slot::hash);
    for (; slot != bucket.end() && slot->hash == hash; ++slot) {
      if (KeyView(slot->entry->key) == key) return {slot - bucket.begin(), slot->entry};
    }
    return {slot - bucket.begin(), nullptr};
  }

  Entry* FirstEntryFrom(uint32_t bucket) const {
    for (; bucket < kBucketCount; ++bucket) {
      if (!buckets_[bucket].empty()) return buckets_[bucket].front().entry;
    }
    return nullptr;
  }

  Entry* Successor(const Entry& entry) const {
    return entry.next ? entry.next : FirstEntryFrom(entry.hash % kBucketCount + 1);
  }

  std::array<Bucket, kBucketCount> buckets_;
};

}  // namespace tevrin
