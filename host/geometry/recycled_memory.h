// The memory of geometry objects. A run makes and drops them by the hundred thousand, most of them living for one
// call, so a dropped object's memory waits on its thread for the next object of about the same size.
#pragma once

#include <array>
#include <cstddef>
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
// thread's spares are gone, during its end, nothing is kept.
template <class T>
class SpareObjects : KeptOnEachThread<SpareObjects<T>> {
  using Base = KeptOnEachThread<SpareObjects<T>>;
  friend Base;

 public:
  SpareObjects(const SpareObjects&) = delete;
  SpareObjects& operator=(const SpareObjects&) = delete;

  // Null when there is none.
  static T* Take() {
    if constexpr (!kKeepsSpares) return nullptr;
    SpareObjects* const spares = Base::OfThread();
    return spares && spares->count_ > 0 ? spares->objects_[--spares->count_] : nullptr;
  }

  // False when the object is not kept, and is the caller's to delete.
  static bool Keep(T* object) {
    if constexpr (!kKeepsSpares) return false;
    SpareObjects* const spares = Base::OfThread();
    if (!spares || spares->count_ == spares->objects_.size()) return false;
    spares->objects_[spares->count_++] = object;
    return true;
  }

 private:
  SpareObjects() = default;
  ~SpareObjects() {
    Base::Close();
    for (size_t i = 0; i < count_; ++i) delete objects_[i];
  }

  std::array<T*, 64> objects_{};
  size_t count_ = 0;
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
