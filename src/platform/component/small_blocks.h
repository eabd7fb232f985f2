// Small blocks of memory, for what a run makes and frees by the ten thousand: the names of features, the records of
// curves and the first buffers of the layout graph's lists. The heap's own path for a fresh small block is long, so
// these are carved out of larger slabs one after another, and a freed block waits on the freeing thread's shelf for the
// next block of its size. A shelf holds a few thousand blocks at most; more go to a depot that all threads share. When
// a thread ends, its shelves and the unused rest of its slab go to the depot too, and a thread takes from the depot
// before it opens a new slab, so that threads that follow one another, or free what others took, reuse the same slabs.
// Slabs are kept for the life of the process, since any thread may free a block of any slab. Larger requests go to the
// heap.
#pragma once

#include <cstddef>
#include <new>

namespace tevrin {

// The largest size in bytes that comes from a slab.
inline constexpr size_t kLargestSmallBlock = 512;

// Null when there is no memory. Aligned as operator new aligns.
void* TakeSmallBlock(size_t bytes) noexcept;
// Takes back what TakeSmallBlock gave for the same size in bytes.
void GiveSmallBlock(void* block, size_t bytes) noexcept;
// How many slabs the process has opened so far, for tests.
size_t SmallBlockSlabCount() noexcept;

// Hands out small blocks to a container or a shared pointer's record; throws std::bad_alloc as operator new does.
template <class T>
struct SmallBlockAllocator {
  using value_type = T;

  SmallBlockAllocator() = default;
  template <class U>
  explicit(false) SmallBlockAllocator(const SmallBlockAllocator<U>& /*other*/) noexcept {}

  T* allocate(size_t count) {
    void* const block = TakeSmallBlock(count * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t count) noexcept { GiveSmallBlock(block, count * sizeof(T)); }

  template <class U>
  bool operator==(const SmallBlockAllocator<U>& /*other*/) const noexcept {
    return true;
  }
};

}  // namespace tevrin

// A program that refuses memory on demand, as a test of the failure paths does, defines this; TakeSmallBlock then asks
// it before every block, and answers null when it says so. Without it nothing is refused but what the heap refuses.
extern "C" [[gnu::weak]] bool TevrinRefusesSmallBlock() noexcept;
