#include "component/small_blocks.h"

#include <array>
#include <atomic>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TEVRIN_HIDE_BLOCK(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define TEVRIN_SHOW_BLOCK(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define TEVRIN_HIDE_BLOCK(block, size) ((void)(block), (void)(size))
#define TEVRIN_SHOW_BLOCK(block, size) ((void)(block), (void)(size))
#endif

namespace tevrin {
namespace {

constexpr size_t kGrain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kSlabBytes = size_t{64} << 10U;

struct FreeBlock {
  FreeBlock* next;
};

// The first grain of every slab links it to the one made before, so that every slab stays reachable.
struct SlabHead {
  SlabHead* older;
};
std::atomic<SlabHead*> newestSlab = nullptr;

struct Shelves {
  std::array<FreeBlock*, kLargestSmallBlock / kGrain> freed;
  char* unused;  // the rest of the thread's newest slab
  char* end;
};
// Plain data, so that a thread reaches its shelves without a guarded set-up and leaves nothing to tidy at its end. They
// lie in the memory that the threads get at their start, which a library loaded later gets a little of too, so that
// a use reaches them without a call.
[[gnu::tls_model("initial-exec")]] constinit thread_local Shelves shelves = {};

size_t ShelfOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

bool OpenSlab(Shelves& own) {
  char* const slab = static_cast<char*>(::operator new(kSlabBytes, std::nothrow));
  if (!slab) return false;
  auto* const head = new (slab) SlabHead{newestSlab.load(std::memory_order_relaxed)};
  while (!newestSlab.compare_exchange_weak(head->older, head, std::memory_order_release, std::memory_order_relaxed)) {
  }
  own.unused = slab + kGrain;
  own.end = slab + kSlabBytes;
  TEVRIN_HIDE_BLOCK(own.unused, own.end - own.unused);
  return true;
}

}  // namespace

void* TakeSmallBlock(size_t bytes) noexcept {
  if (bytes > kLargestSmallBlock) return ::operator new(bytes, std::nothrow);
  if (TevrinRefusesSmallBlock && TevrinRefusesSmallBlock()) return nullptr;
  Shelves& own = shelves;
  const size_t shelf = ShelfOf(bytes);
  void* block = own.freed[shelf];
  if (block) {
    TEVRIN_SHOW_BLOCK(block, sizeof(FreeBlock));
    own.freed[shelf] = own.freed[shelf]->next;
  } else {
    const size_t size = (shelf + 1) * kGrain;
    if (std::cmp_less(own.end - own.unused, size) && !OpenSlab(own)) return nullptr;
    block = own.unused;
    own.unused += size;
  }
  TEVRIN_SHOW_BLOCK(block, bytes);
  return block;
}

void GiveSmallBlock(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargestSmallBlock) return ::operator delete(block);
  Shelves& own = shelves;
  const size_t shelf = ShelfOf(bytes);
  TEVRIN_HIDE_BLOCK(block, (shelf + 1) * kGrain);
  TEVRIN_SHOW_BLOCK(block, sizeof(FreeBlock));
  own.freed[shelf] = new (block) FreeBlock{own.freed[shelf]};
  TEVRIN_HIDE_BLOCK(block, sizeof(FreeBlock));
}

}  // namespace tevrin
