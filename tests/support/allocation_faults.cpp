/*
 * Replaces the global operator new and delete with forms over malloc and free, so that a test can
 * make one chosen allocation of its thread fail. Every form of new goes through Allocate, which
 * asks RefusesNext before it takes memory; a refusal leaves as null, or as std::bad_alloc where
 * OrThrow stands in between. Guards form a stack for each thread, linked through outer_ with
 * innermostGuard on top, so they must die in reverse order and on the thread that made them.
 */
#include "support/allocation_faults.h"

#include "component/small_blocks.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <span>
#include <string_view>
#include <utility>

namespace tevrin::test {
namespace {

thread_local FailAllocation* innermostGuard = nullptr;

// Looks at the nearest 12 return addresses only; a GEOS frame further out goes unnoticed.
bool IsCalledFromGeos() {
  std::array<void*, 12> frames{};
  return std::ranges::any_of(std::span(frames).first(backtrace(frames.data(), frames.size())), [](void* frame) {
    Dl_info library{};
    return dladdr(frame, &library) && std::string_view(library.dli_fname).find("libgeos") != std::string_view::npos;
  });
}

}  // namespace

FailAllocation::FailAllocation(long n) : remaining_(n), outer_(std::exchange(innermostGuard, this)) {}

FailAllocation::~FailAllocation() { innermostGuard = outer_; }

bool FailAllocation::RefusesNext() {
  // The order of the tests matters. With n = 2 three allocations see 2, 1 and 0, and the third
  // leaves -1, which is what Fired() reads. The costly stack walk comes last and so runs for that
  // one allocation alone. If GEOS made it, it is granted, yet the guard has fired.
  return innermostGuard && !innermostGuard->Fired() && innermostGuard->remaining_-- == 0 && !IsCalledFromGeos();
}

}  // namespace tevrin::test

// The small blocks of the runtime are refused as the heap's are.
extern "C" bool TevrinRefusesSmallBlock() noexcept { return tevrin::test::FailAllocation::RefusesNext(); }

namespace {

using std::align_val_t;
using std::nothrow_t;
using std::size_t;

void* Allocate(size_t bytes, align_val_t alignment = {}) noexcept {
  if (tevrin::test::FailAllocation::RefusesNext()) return nullptr;
  // malloc(0) may answer null, which OrThrow would take for a failure.
  bytes = std::max<size_t>(bytes, 1);
  // The forms without an alignment pass 0 and end here.
  if (static_cast<size_t>(alignment) <= alignof(std::max_align_t)) return std::malloc(bytes);
  void* memory = nullptr;
  return posix_memalign(&memory, static_cast<size_t>(alignment), bytes) == 0 ? memory : nullptr;
}

void* OrThrow(void* memory) {
  if (!memory) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(size_t bytes) { return OrThrow(Allocate(bytes)); }
void* operator new[](size_t bytes) { return OrThrow(Allocate(bytes)); }
void* operator new(size_t bytes, align_val_t to) { return OrThrow(Allocate(bytes, to)); }
void* operator new[](size_t bytes, align_val_t to) { return OrThrow(Allocate(bytes, to)); }
void* operator new(size_t bytes, const nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](size_t bytes, const nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new(size_t bytes, align_val_t to, const nothrow_t&) noexcept { return Allocate(bytes, to); }
void* operator new[](size_t bytes, align_val_t to, const nothrow_t&) noexcept { return Allocate(bytes, to); }

// Memory from posix_memalign is released by free just as malloc's is, so every form can ignore
// size and alignment.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, size_t, align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t, align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, align_val_t, const nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, align_val_t, const nothrow_t&) noexcept { std::free(memory); }
