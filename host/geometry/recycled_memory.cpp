#include "host/geometry/recycled_memory.h"

#include <algorithm>
#include <array>
#include <new>

#include "component/small_blocks.h"

namespace tevrin::host {
namespace {

constexpr size_t kGrain = 16;
constexpr size_t kLargest = 512;
// Enough for the objects that one call of the library holds at a time; the rest go back to the heap.
constexpr size_t kKeptPerSize = 64;

struct FreeBlock {
  FreeBlock* next;
};

struct Shelf {
  FreeBlock* first = nullptr;
  size_t count = 0;
};

size_t Rounded(size_t size) { return (std::max<size_t>(size, 1) + kGrain - 1) / kGrain * kGrain; }

struct Shelves;

// The thread's shelves once they are set up, and null again when they are gone. A plain pointer is reached without the
// guarded set-up that every use of the shelves themselves would go through.
thread_local Shelves* openShelves = nullptr;
// Set when the thread's shelves are gone, for objects that are dropped later during the thread's end.
thread_local bool shelvesClosed = false;

struct Shelves {
  Shelves() = default;
  Shelves(const Shelves&) = delete;
  Shelves& operator=(const Shelves&) = delete;
  ~Shelves() {
    openShelves = nullptr;
    shelvesClosed = true;
    for (size_t i = 0; i < bySize.size(); ++i) {
      while (FreeBlock* block = bySize[i].first) {
        bySize[i].first = block->next;
        ::operator delete(block, (i + 1) * kGrain);
      }
    }
  }

  Shelf& For(size_t size) { return bySize[Rounded(size) / kGrain - 1]; }

  std::array<Shelf, kLargest / kGrain> bySize;
  // Empty vertex lists that keep their room.
  std::array<std::vector<WKSPoint>, kKeptPerSize> pointLists;
  size_t pointListCount = 0;
};

thread_local Shelves shelves;

// Lists longer than this go back to the heap.
constexpr size_t kLongestKeptList = 64;

// Null during the thread's end, when the shelves are gone.
Shelves* ThreadShelves() {
  if (openShelves || shelvesClosed) return openShelves;
  openShelves = &shelves;
  return openShelves;
}

}  // namespace

// Most shapes fit in the runtime's small blocks, whose shelves hold many more than these.
void* TakeShapeMemory(size_t size) {
  if (kKeepsSpares && size <= kLargestSmallBlock) {
    if (void* const block = TakeSmallBlock(size)) return block;
    throw std::bad_alloc();
  }
  if (!kKeepsSpares || size > kLargest) return ::operator new(size);
  Shelves* const own = ThreadShelves();
  if (!own) return ::operator new(Rounded(size));
  Shelf& shelf = own->For(size);
  if (FreeBlock* block = shelf.first) {
    shelf.first = block->next;
    --shelf.count;
    return block;
  }
  return ::operator new(Rounded(size));
}

void GiveShapeMemory(void* block, size_t size) noexcept {
  if (kKeepsSpares && size <= kLargestSmallBlock) return GiveSmallBlock(block, size);
  if (!kKeepsSpares || size > kLargest) return ::operator delete(block, size);
  Shelves* const own = ThreadShelves();
  if (!own) return ::operator delete(block, Rounded(size));
  Shelf& shelf = own->For(size);
  if (shelf.count == kKeptPerSize) return ::operator delete(block, Rounded(size));
  shelf.first = new (block) FreeBlock{shelf.first};
  ++shelf.count;
}

std::vector<WKSPoint> TakePointList() {
  Shelves* const own = ThreadShelves();
  if (!own || own->pointListCount == 0) return {};
  return std::move(own->pointLists[--own->pointListCount]);
}

void GivePointList(std::vector<WKSPoint>&& points) noexcept {
  if constexpr (!kKeepsSpares) return;
  Shelves* const own = ThreadShelves();
  if (!own || own->pointListCount == own->pointLists.size() || points.capacity() == 0 ||
      points.capacity() > kLongestKeptList) {
    return;
  }
  points.clear();
  own->pointLists[own->pointListCount++] = std::move(points);
}

}  // namespace tevrin::host
