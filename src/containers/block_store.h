// BlockStore: owns elements that are made one by one and die together. They lie in blocks, so one allocation serves
// many elements and none of them ever moves. Elements die in the order of their making. A refused block throws
// std::bad_alloc, and an element whose constructor throws is not kept.
//
// The blocks double in size up to one large page. Such a block lies on a large-page boundary, and the system is asked
// to back it with one large page: fresh memory is otherwise mapped in one small page at a time, and at a hundred
// thousand nodes those page faults took about a sixth of a run that only builds the graph and writes it back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tevrin {

template <typename T>
class BlockStore {
 public:
  BlockStore() = default;
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;
  ~BlockStore() { Clear(); }

  template <class... Arguments>
  T* Emplace(Arguments&&... arguments) {
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
      // Small graphs stay small; large ones soon reach the largest block.
      const size_t capacity = std::min(kFirstCount << std::min<size_t>(blocks_.size(), kMostDoublings), kLargestCount);
      blocks_.reserve(blocks_.size() + 1);
      blocks_.push_back({NewBlock(capacity), capacity, 0});
    }
    Block& block = blocks_.back();
    T* element = new (&block.slots[block.used]) T(std::forward<Arguments>(arguments)...);
    ++block.used;
    return element;
  }

  void Clear() {
    for (Block& block : blocks_) {
      for (size_t i = 0; i < block.used; ++i) std::launder(reinterpret_cast<T*>(&block.slots[i]))->~T();
    }
    blocks_.clear();
  }

 private:
  struct Slot {
    alignas(T) std::byte bytes[sizeof(T)];
  };

  static constexpr size_t kFirstCount = 16;
  static constexpr size_t kLargePage = size_t{2} << 20;
  static constexpr size_t kLargestCount = std::max<size_t>(kFirstCount, kLargePage / sizeof(Slot));
  // Enough doublings to reach the largest block from the first.
  static constexpr size_t kMostDoublings = 20;

  // A block that fills most of a large page is allocated on a boundary of its own; a smaller one as any other memory.
  struct Release {
    bool isLarge = false;
    void operator()(Slot* slots) const {
      if (isLarge) {
        ::operator delete (slots, std::align_val_t{kLargePage});
      } else {
        ::operator delete(slots);
      }
    }
  };
  using Memory = std::unique_ptr<Slot[], Release>;

  static Memory NewBlock(size_t capacity) {
    const size_t bytes = capacity * sizeof(Slot);
    if (bytes > kLargePage || 2 * bytes < kLargePage) {
      return Memory(static_cast<Slot*>(::operator new(bytes)), Release{false});
    }
    void* memory = ::operator new (kLargePage, std::align_val_t{kLargePage});
#if defined(__linux__)
    // Only advice: where the system has no large page to give, small pages serve as before.
    madvise(memory, kLargePage, MADV_HUGEPAGE);
#endif
    return Memory(static_cast<Slot*>(memory), Release{true});
  }

  struct Block {
    Memory slots;
    size_t capacity;
    size_t used;
  };

  std::vector<Block> blocks_;
};

}  // namespace tevrin
