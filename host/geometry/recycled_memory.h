// The memory of geometry objects. A run makes and drops them by the hundred thousand, most of them living for one
// call, so a dropped object's memory waits on its thread for the next object of about the same size.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "brimlet/point.h"

namespace tevrin::host {

// Under the address checker nothing is kept: every dropped object, block and list goes back to the heap, so that a use
// after the last release is caught there and not hidden by a spare that is still alive.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepsSpares = false;
#else
inline constexpr bool kKeepsSpares = true;
#endif

// Throws std::bad_alloc as operator new does.
void* TakeShapeMemory(size_t size);
// Takes back what TakeShapeMemory gave for the same size.
void GiveShapeMemory(void* block, size_t size) noexcept;

// The vertices of shapes come and go as often as the shapes. An empty list, with the room of one that was given back
// where there is one.
std::vector<WKSPoint> TakePointList();
// Keeps the room of a short list for the next one; the points are dropped.
void GivePointList(std::vector<WKSPoint>&& points) noexcept;

// What a thread keeps of one kind, made on its first use and gone at the thread's end; after that it is missing.
template <class Kept>
class KeptOnEachThread {
 protected:
  KeptOnEachThread() { open = static_cast<Kept*>(this); }
  ~KeptOnEachThread() { Close(); }

  // Null once the thread is ending.
  static Kept* OfThread() {
    if (open || closed) return open;
    return OpenOnThisThread();
  }
  static void Close() {
    open = nullptr;
    closed = true;
  }

 private:
  // Once on each thread, so the making is kept out of the callers, which then need fewer registers of their own.
  [[gnu::noinline]] static Kept* OpenOnThisThread() {
    thread_local Kept kept;
    return open;
  }

  static inline thread_local Kept* open = nullptr;
  static inline thread_local bool closed = false;
};

// The dropped objects of one class on this thread, emptied by their class, waiting to be handed out again. Once the
// thread's spares are gone, during its end, nothing is kept. The shelf is plain data, reached without a pointer to it
// or a guarded set-up; what deletes the spares at the thread's end is set up by the first object that the thread keeps.
template <class T>
class SpareObjects {
 public:
  SpareObjects() = delete;

  // Null when there is none.
  static T* Take() {
    if constexpr (!kKeepsSpares) return nullptr;
    Shelf& own = shelf;
    return own.count > 0 ? own.objects[--own.count] : nullptr;
  }

  // The spare that Take would hand out, left where it is; null when there is none.
  static T* Next() {
    if constexpr (!kKeepsSpares) return nullptr;
    const Shelf& own = shelf;
    return own.count > 0 ? own.objects[own.count - 1] : nullptr;
  }

  // False when the object is not kept, and is the caller's to delete.
  static bool Keep(T* object) {
    if constexpr (!kKeepsSpares) return false;
    Shelf& own = shelf;
    if (own.count == own.room) return KeepOnClosedOrFullShelf(object);
    own.objects[own.count++] = object;
    return true;
  }

 private:
  struct Shelf {
    std::array<T*, 64> objects;
    size_t count;
    // As many objects as the shelf holds while it is open; none before and after, so that one comparison tells both.
    size_t room;
    bool closed;
  };

  // Deletes the spares at the thread's end. The shelf is closed and emptied first, so that what the deleted objects
  // drop in turn is deleted and not kept.
  struct Closer {
    Closer() = default;
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    ~Closer() {
      shelf.room = 0;
      shelf.closed = true;
      const size_t count = std::exchange(shelf.count, 0);
      for (size_t i = 0; i < count; ++i) delete shelf.objects[i];
    }
  };

  // The first object that the thread keeps opens the shelf; once it is closed, or while it is full, nothing is kept.
  [[gnu::noinline]] static bool KeepOnClosedOrFullShelf(T* object) {
    if (shelf.room == 0 && !shelf.closed) {
      thread_local Closer closer;
      shelf.room = shelf.objects.size();
      shelf.objects[shelf.count++] = object;
      return true;
    }
    return false;
  }

  static inline constinit thread_local Shelf shelf = {};
};

// The lists that the work along a line fills, such as the places where it is cut, come and go with every call. An empty
// list, with the room of one that was given back where there is one. Only lists that are given back at the end of the
// call should be taken, so that no shape keeps more room than it needs.
template <class T>
class SpareLists : KeptOnEachThread<SpareLists<T>> {
  using Base = KeptOnEachThread<SpareLists<T>>;
  friend Base;

 public:
  SpareLists(const SpareLists&) = delete;
  SpareLists& operator=(const SpareLists&) = delete;

  static std::vector<T> Take() {
    SpareLists* const spares = Base::OfThread();
    if (!spares || spares->count_ == 0) return {};
    return std::move(spares->lists_[--spares->count_]);
  }

  // Keeps the room of a list that is not too long for the next one; the elements are dropped.
  static void Give(std::vector<T>&& list) noexcept {
    if constexpr (!kKeepsSpares) return;
    SpareLists* const spares = Base::OfThread();
    if (!spares || spares->count_ == spares->lists_.size() || list.capacity() == 0 || list.capacity() > kLongest) {
      return;
    }
    list.clear();
    spares->lists_[spares->count_++] = std::move(list);
  }

 private:
  static constexpr size_t kLongest = 256;

  SpareLists() = default;
  ~SpareLists() = default;

  std::array<std::vector<T>, 64> lists_;
  size_t count_ = 0;
};

}  // namespace tevrin::host
