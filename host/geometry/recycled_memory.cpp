#include "host/geometry/recycled_memory.h"

#include <array>
#include <new>

#include "component/small_blocks.h"

namespace tevrin::host {
namespace {

// Enough for the lists that one call of the library holds at a time; the rest go back to the heap.
constexpr size_t kKeptLists = 64;
// Lists longer than this go back to the heap.
constexpr size_t kLongestKeptList = 64;

struct Shelves;

// The thread's shelves once they are set up, and null again when they are gone. A plain pointer is reached without the
// guarded set-up that every use of the shelves themselves would go through.
thread_local Shelves* openShelves = nullptr;
// Set when the thread's shelves are gone, for lists that are given back later during the thread's end.
thread_local bool shelvesClosed = false;

struct Shelves {
  Shelves() = default;
  Shelves(const Shelves&) = delete;
  Shelves& operator=(const Shelves&) = delete;
  ~Shelves() {
    openShelves = nullptr;
    shelvesClosed = true;
  }

  // Empty vertex lists that keep their room.
  std::array<std::vector<WKSPoint>, kKeptLists> pointLists;
  size_t pointListCount = 0;
};

thread_local Shelves shelves;

// Null during the thread's end, when the shelves are gone.
Shelves* ThreadShelves() {
  if (openShelves || shelvesClosed) return openShelves;
  openShelves = &shelves;
  return openShelves;
}

}  // namespace

// The runtime's small blocks hold shapes of every class that the host has.
void* TakeShapeMemory(size_t size) {
  if (!kKeepsSpares || size > kLargestSmallBlock) return ::operator new(size);
  if (void* const block = TakeSmallBlock(size)) return block;
  throw std::bad_alloc();
}

void GiveShapeMemory(void* block, size_t size) noexcept {
  if (!kKeepsSpares || size > kLargestSmallBlock) return ::operator delete(block, size);
  GiveSmallBlock(block, size);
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
