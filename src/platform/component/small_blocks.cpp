#include "component/small_blocks.h"

#include <array>
#include <limits>
#include <mutex>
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
constexpr size_t kSizes = kLargestSmallBlock / kGrain;
// The most freed blocks of one size that a thread keeps; more go to the depot, so that a thread that frees what others
// took, and seldom takes, does not hold on to them all.
constexpr size_t kMostOnShelf = 2048;
// A full shelf hands half of its blocks to the depot, and an empty one takes as many from there, so that a thread that
// frees and takes about as much as it did does not pass the same long list back and forth.
constexpr size_t kBatch = kMostOnShelf / 2;

struct FreeBlock {
  FreeBlock* next;
};

// The unused rest of a slab, described in its own first bytes. A rest longer than the largest block becomes one; a
// shorter one is a block of its own length.
struct Rest {
  Rest* next;
  char* end;
};
static_assert(sizeof(Rest) <= kGrain);

// The first grain of every slab links it to the one made before, so that every slab stays reachable.
struct SlabHead {
  SlabHead* older;
};

// What threads that have ended left, for the threads that come after. Touched only at a thread's end and when a
// thread has no block of a size left, so that one lock for all is enough.
struct Depot {
  std::mutex lock;
  std::array<FreeBlock*, kSizes> freed{};
  std::array<size_t, kSizes> counts{};
  Rest* rests = nullptr;
  SlabHead* newestSlab = nullptr;
  size_t slabs = 0;
};
constinit Depot depot;

// Whether the thread will hand its shelves back when it ends, and whether it has.
enum class Ending : unsigned char { NotArranged, Arranged, HandedBack };

struct Shelves {
  std::array<FreeBlock*, kSizes> freed;
  std::array<size_t, kSizes> counts;  // of the blocks on each shelf
  char* unused;                       // the rest of the thread's newest slab
  char* end;
  Ending ending;  // once handed back, what the thread gives goes straight to the depot
};
// Plain data, so that a thread reaches its shelves without a guarded set-up.
constinit thread_local Shelves shelves = {};

// Hands the thread's shelves to the depot when the thread ends. It is set up the first time that the thread visits the
// depot or puts a block on a shelf, so that the common path never asks for it.
struct ThreadEnd {
  bool armed = false;
  ThreadEnd() = default;
  ThreadEnd(const ThreadEnd&) = delete;
  ThreadEnd& operator=(const ThreadEnd&) = delete;
  ~ThreadEnd();
};
thread_local ThreadEnd threadEnd;

// A block of no bytes comes from the shelf of the smallest blocks; the choice is worked out without a branch.
size_t ShelfOf(size_t bytes) { return (bytes - static_cast<size_t>(bytes != 0)) / kGrain; }

FreeBlock* Pop(FreeBlock*& top) {
  FreeBlock* const block = top;
  TEVRIN_SHOW_BLOCK(block, sizeof(FreeBlock));
  top = block->next;
  return block;
}

void Push(FreeBlock*& top, void* block) {
  TEVRIN_SHOW_BLOCK(block, sizeof(FreeBlock));
  top = new (block) FreeBlock{top};
  TEVRIN_HIDE_BLOCK(block, sizeof(FreeBlock));
}

char* Carve(Shelves& own, size_t size) {
  char* const block = own.unused;
  own.unused += size;
  return block;
}

// The depot's lock is held by the callers of these.
void StoreRest(Shelves& own) {
  const size_t left = own.end - own.unused;
  if (left > kLargestSmallBlock) {
    TEVRIN_SHOW_BLOCK(own.unused, sizeof(Rest));
    depot.rests = new (own.unused) Rest{depot.rests, own.end};
    TEVRIN_HIDE_BLOCK(own.unused, sizeof(Rest));
  } else if (left > 0) {
    Push(depot.freed[ShelfOf(left)], own.unused);
    ++depot.counts[ShelfOf(left)];
  }
  own.unused = own.end = nullptr;
}

// Moves blocks from the top of one list to the top of another, at most so many, and says how many it moved. The walk
// to the last block moved is as long as the batch, so a batch of a bounded size is paid for by the blocks in it.
size_t MoveBlocks(FreeBlock*& from, FreeBlock*& to, size_t most) {
  FreeBlock* const first = from;
  if (!first || most == 0) return 0;
  FreeBlock* last = first;
  size_t moved = 1;
  for (;;) {
    TEVRIN_SHOW_BLOCK(last, sizeof(FreeBlock));
    FreeBlock* const next = last->next;
    if (!next || moved == most) break;
    TEVRIN_HIDE_BLOCK(last, sizeof(FreeBlock));
    last = next;
    ++moved;
  }
  from = last->next;
  last->next = to;
  TEVRIN_HIDE_BLOCK(last, sizeof(FreeBlock));
  to = first;
  return moved;
}

void HandBackShelf(Shelves& own, size_t shelf, size_t most) {
  const size_t moved = MoveBlocks(own.freed[shelf], depot.freed[shelf], most);
  own.counts[shelf] -= moved;
  depot.counts[shelf] += moved;
}

void HandBack(Shelves& own) {
  for (size_t shelf = 0; shelf < kSizes; ++shelf) HandBackShelf(own, shelf, std::numeric_limits<size_t>::max());
  StoreRest(own);
}

void ArrangeHandBack(Shelves& own) {
  if (own.ending != Ending::NotArranged) return;
  threadEnd.armed = true;
  own.ending = Ending::Arranged;
}

bool OpenSlab(Shelves& own) {
  char* const slab = static_cast<char*>(::operator new(kSlabBytes, std::nothrow));
  if (!slab) return false;
  depot.newestSlab = new (slab) SlabHead{depot.newestSlab};
  ++depot.slabs;
  own.unused = slab + kGrain;
  own.end = slab + kSlabBytes;
  TEVRIN_HIDE_BLOCK(own.unused, own.end - own.unused);
  return true;
}

// The thread has no block of the size on its shelf and too little left of its slab: it takes the depot's blocks of
// the size, or else a rest of a slab, or else a new slab.
[[gnu::noinline]] void* Restock(Shelves& own, size_t shelf) {
  ArrangeHandBack(own);
  const std::scoped_lock guard(depot.lock);
  void* block = nullptr;
  if (depot.freed[shelf]) {
    const size_t moved = MoveBlocks(depot.freed[shelf], own.freed[shelf], kBatch);
    depot.counts[shelf] -= moved;
    own.counts[shelf] = moved - 1;
    block = Pop(own.freed[shelf]);
  } else {
    StoreRest(own);
    if (depot.rests) {
      Rest* const rest = depot.rests;
      TEVRIN_SHOW_BLOCK(rest, sizeof(Rest));
      depot.rests = rest->next;
      own.unused = reinterpret_cast<char*>(rest);
      own.end = rest->end;
      TEVRIN_HIDE_BLOCK(rest, sizeof(Rest));
    } else if (!OpenSlab(own)) {
      return nullptr;
    }
    block = Carve(own, (shelf + 1) * kGrain);
  }
  // A thread that takes a block after its end keeps nothing more.
  if (own.ending == Ending::HandedBack) HandBack(own);
  return block;
}

// The rest of giving a block: a thread that has ended gives it to the depot, one that gives its first block arranges
// its hand-back, and a shelf that grows too full hands half of its blocks on.
[[gnu::noinline]] void GiveToFullOrNewShelf(Shelves& own, void* block, size_t shelf) {
  if (own.ending == Ending::HandedBack) {
    const std::scoped_lock guard(depot.lock);
    ++depot.counts[shelf];
    return Push(depot.freed[shelf], block);
  }
  ArrangeHandBack(own);
  Push(own.freed[shelf], block);
  if (++own.counts[shelf] > kMostOnShelf) {
    const std::scoped_lock guard(depot.lock);
    HandBackShelf(own, shelf, kBatch);
  }
}

ThreadEnd::~ThreadEnd() {
  if (!armed) return;
  const std::scoped_lock guard(depot.lock);
  HandBack(shelves);
  shelves.ending = Ending::HandedBack;
}

}  // namespace

namespace {

// A block of at most the largest size, from the thread's shelf where one waits there.
[[gnu::always_inline]] inline void* TakeFromShelf(size_t bytes) noexcept {
  Shelves& own = shelves;
  const size_t shelf = ShelfOf(bytes);
  void* block = nullptr;
  if (own.freed[shelf]) {
    --own.counts[shelf];
    block = Pop(own.freed[shelf]);
  } else if (const size_t size = (shelf + 1) * kGrain; std::cmp_greater_equal(own.end - own.unused, size)) {
    block = Carve(own, size);
  } else {
    block = Restock(own, shelf);
    if (!block) return nullptr;
  }
  TEVRIN_SHOW_BLOCK(block, bytes);
  return block;
}

// Kept out of the common path, which then calls nothing before it reaches the shelf and keeps no register for later.
[[gnu::noinline]] void* TakeUnlessRefused(size_t bytes) noexcept {
  return TevrinRefusesSmallBlock() ? nullptr : TakeFromShelf(bytes);
}

}  // namespace

void* TakeSmallBlock(size_t bytes) noexcept {
  if (bytes > kLargestSmallBlock) return ::operator new(bytes, std::nothrow);
  if (TevrinRefusesSmallBlock) return TakeUnlessRefused(bytes);
  return TakeFromShelf(bytes);
}

void GiveSmallBlock(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargestSmallBlock) return ::operator delete(block);
  Shelves& own = shelves;
  const size_t shelf = ShelfOf(bytes);
  TEVRIN_HIDE_BLOCK(block, (shelf + 1) * kGrain);
  // The common case, a thread that has arranged its hand-back and has room on the shelf, reaches its shelves once and
  // saves no registers for the rest.
  if (own.ending != Ending::Arranged || own.counts[shelf] >= kMostOnShelf) [[unlikely]] {
    return GiveToFullOrNewShelf(own, block, shelf);
  }
  Push(own.freed[shelf], block);
  ++own.counts[shelf];
}

size_t SmallBlockSlabCount() noexcept {
  const std::scoped_lock guard(depot.lock);
  return depot.slabs;
}

}  // namespace tevrin
