// BlockStore: owns elements that are made one by one and die together. They lie in blocks, so one allocation serves
// many elements and none of them ever moves. Elements die in the order of their making. A refused block throws
// std::bad_alloc, and an element whose constructor throws is not kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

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
      const size_t capacity = kFirstCount << std::min<size_t>(blocks_.size(), kDoublings);
      blocks_.reserve(blocks_.size() + 1);
      blocks_.push_back({std::unique_ptr<Slot[]>(new Slot[capacity]), capacity, 0});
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
  static constexpr size_t kFirstCount = 16;
  static constexpr size_t kDoublings = 6;

  struct Slot {
    alignas(T) std::byte bytes[sizeof(T)];
  };
  struct Block {
    std::unique_ptr<Slot[]> slots;
    size_t capacity;
    size_t used;
  };

  std::vector<Block> blocks_;
};

}  // namespace tevrin
