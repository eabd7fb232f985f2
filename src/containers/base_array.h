// BaseArray: the growable array of plain elements that every list of the layouts is made of.
//
// Elements are moved as bytes and never constructed or destroyed; an array of pointers does not own what they point
// to. Counts and indices are ints, and a buffer whose size in bytes would not fit in one is refused.
//
// There are two vocabularies. The PascalCase mutators answer false when memory is refused. The lower-case ones, named
// as in the standard containers, throw std::bad_alloc and leave the array unchanged; prefer them wherever an unnoticed
// refusal would lose an element. In both, the element or source may lie inside the array itself.
//
// An array can also work in a buffer that it does not own. An operation that would have to replace that buffer throws
// its message as a `const char*` and changes nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "component/small_blocks.h"

namespace tevrin {

template <typename T>
class BaseArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  using value_type = T;

  BaseArray() { ThrowIfRefused(MoveToBuffer(kSmallestBytes)); }
  BaseArray(std::initializer_list<T> elements) : BaseArray() { assign({elements.begin(), elements.size()}); }

  // The copy owns its buffer and has the capacity of the original.
  BaseArray(const BaseArray& other) {
    if (other.capacity_ == 0) return;
    ThrowIfRefused(MoveToBuffer(other.capacity_ * kElementBytes));
    CopyElements(data_, other.data_, other.count_);
    count_ = other.count_;
  }

  // Leaves the other array empty, without a buffer, and usable.
  BaseArray(BaseArray&& other) noexcept { swap(other); }

  BaseArray& operator=(const BaseArray& other) {
    BaseArray(other).swap(*this);
    return *this;
  }

  BaseArray& operator=(BaseArray&& other) noexcept {
    BaseArray(std::move(other)).swap(*this);
    return *this;
  }

  // An empty array that takes a buffer only with its first element, for the many lists that stay empty.
  static BaseArray WithoutBuffer() noexcept { return BaseArray(NoBuffer{}); }

  // An empty array that works in the caller's room until it outgrows it, and then takes a buffer of its own as any
  // array does. The room is never freed, so it must outlive every array that it passes to by a move or a swap.
  static BaseArray StartingIn(std::span<T> room) noexcept { return BaseArray(room, StartIn{}); }

  // An array that works in the caller's buffer, whose first `count` elements are in use.
  static BaseArray Wrap(std::span<T> buffer, int count = 0) { return BaseArray(buffer, count); }

  bool OwnsBuffer() const { return ownsBuffer_; }

  [[nodiscard]] bool Add(T element) { return InsertAt(element, count_); }

  // Inserts before `index`; a negative index appends. A refusal leaves the array unchanged.
  [[nodiscard]] bool InsertAt(T element, int index) {
    index = InsertionIndex(index);
    if (count_ < capacity_) {
      CopyElements(data_ + index + 1, data_ + index, count_ - index);
      std::construct_at(data_ + index, element);
      ++count_;
      return true;
    }
    if (count_ == 0) return Overwrite(&element, 1);
    return SpliceIntoBuffer(BytesWithHeadroom(capacity_ + 1LL), index, 0, &element, 1);
  }

  [[nodiscard]] bool AddArray(const T* source, int n) { return InsertArray(source, n, count_); }

  // Inserts n elements before `index`; a negative index appends. A refusal leaves the array unchanged.
  [[nodiscard]] bool InsertArray(const T* source, int n, int index) {
    if (n <= 0) return n == 0;
    if (count_ == 0) return Overwrite(source, n);
    index = InsertionIndex(index);
    if (n >= capacity_ - count_) {
      return SpliceIntoBuffer(BytesWithHeadroom(int64_t{capacity_} + n), index, 0, source, n);
    }
    if (Holds(source)) {
      // Opening the gap first would move the source away.
      CopyElements(end(), source, n);
      std::rotate(data_ + index, end(), end() + n);
      count_ += n;
    } else {
      SpliceInPlace(index, 0, source, n);
    }
    return true;
  }

  // Keeps element 0 and puts n elements in the place of elements 1 to `last`. A refusal leaves the array unchanged.
  [[nodiscard]] bool ReplaceRange(const T* source, int n, int last) {
    if (!ownsBuffer_) throw "You do not own the buffer and it is an exact fit!";
    if (n < 0) return false;
    if (count_ == 0) return Overwrite(source, n);
    last = std::clamp(last, 0, count_ - 1);
    const int64_t bytes = BytesWithHeadroom(int64_t{count_} - last + n);
    if (bytes / kElementBytes != capacity_ || Holds(source)) return SpliceIntoBuffer(bytes, 1, last, source, n);
    SpliceInPlace(1, last, source, n);
    return true;
  }

  // Removes n elements from `index` on. A negative index means the last element, and a run that would pass the end is
  // moved back. Gives memory back when much is idle; false only says that the larger buffer had to be kept.
  bool RemoveAt(int n, int index) {
    n = std::clamp(n, 0, count_);
    erase(index < 0 ? count_ - n : std::min(index, count_ - n), n);
    const bool muchIsIdle = capacity_ > count_ + kLargeBytes / kElementBytes && capacity_ > 3LL * count_ / 2;
    return !ownsBuffer_ || !muchIsIdle || MoveToBuffer(RoundedBytes(count_));
  }

  // Empties the array and gives it a buffer of its own for n elements. A refusal leaves it without a buffer.
  [[nodiscard]] bool Reallocate(int n) {
    FreeBuffer();
    return n >= 0 && MoveToBuffer(RoundedBytes(n));
  }

  // Makes the array hold exactly these n elements. A refusal leaves it empty and without a buffer.
  [[nodiscard]] bool Assign(const T* source, int n) {
    if (n >= 0 && Overwrite(source, n)) return true;
    FreeBuffer();
    return false;
  }

  // Empties the array and frees its buffer, or forgets a foreign one.
  void FreeBuffer() noexcept {
    Adopt(nullptr, 0);
    count_ = 0;
  }

  void push_back(T element) { ThrowIfRefused(Add(element)); }
  void insert(int index, T element) { ThrowIfRefused(InsertAt(element, index)); }
  void append(std::span<const T> elements) { ThrowIfRefused(AddArray(elements.data(), CountOf(elements))); }
  void assign(std::span<const T> elements) { ThrowIfRefused(Overwrite(elements.data(), CountOf(elements))); }

  void reserve(int n) {
    if (n <= capacity_) return;
    RequireOwnBuffer();
    ThrowIfRefused(MoveToBuffer(RoundedBytes(n)));
  }

  // New elements are value-initialised.
  void resize(int n) {
    ThrowIfRefused(n >= 0);
    if (n > capacity_) reserve(std::max(n, capacity_ + std::min(capacity_ / 2, kMostElements - capacity_)));
    if (n > count_) std::uninitialized_value_construct(end(), data_ + n);
    count_ = n;
  }

  // These three keep the buffer. The elements to remove must exist.
  void erase(int index, int n = 1) noexcept { SpliceInPlace(index, n, nullptr, 0); }
  void pop_back() noexcept { --count_; }
  void clear() noexcept { count_ = 0; }

  template <class Predicate>
  void erase_if(Predicate isUnwanted) {
    count_ = static_cast<int>(std::remove_if(begin(), end(), isUnwanted) - begin());
  }

  void swap(BaseArray& other) noexcept {
    std::swap(owned_, other.owned_);
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(ownsBuffer_, other.ownsBuffer_);
  }

  int size() const { return count_; }
  int capacity() const { return capacity_; }
  bool empty() const { return count_ == 0; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](int index) { return data_[index]; }
  const T& operator[](int index) const { return data_[index]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[count_ - 1]; }
  const T& back() const { return data_[count_ - 1]; }
  T* begin() { return data_; }
  const T* begin() const { return data_; }
  T* end() { return data_ + count_; }
  const T* end() const { return data_ + count_; }

 private:
  // Most lists stay short, so their buffers come from the small blocks, which need to be told their size again.
  struct FreeMemory {
    size_t bytes = 0;
    void operator()(T* memory) const { GiveSmallBlock(memory, bytes); }
  };
  using Buffer = std::unique_ptr<T, FreeMemory>;

  static constexpr int64_t kElementBytes = sizeof(T);
  static constexpr int64_t kSmallestBytes = 64;
  static constexpr int64_t kLargeBytes = 1024;
  static constexpr int64_t kMostBytes = std::numeric_limits<int32_t>::max();
  static constexpr int kMostElements = static_cast<int>(kMostBytes / kElementBytes);

  struct NoBuffer {};
  explicit BaseArray(NoBuffer /*tag*/) noexcept {}

  // Owned in the sense that the array may leave it for a larger buffer, but held by nothing that would free it.
  struct StartIn {};
  BaseArray(std::span<T> room, StartIn /*tag*/) noexcept
      : data_(room.data()), capacity_(static_cast<int>(room.size())) {}

  BaseArray(std::span<T> foreign, int count)
      : data_(foreign.data()), count_(count), capacity_(CountOf(foreign)), ownsBuffer_(false) {}

  // Room for n elements and half as many again.
  static int64_t BytesWithHeadroom(int64_t n) { return std::max(3 * n / 2 * kElementBytes, kSmallestBytes); }

  // Room for n elements and one more, in steps of 64 bytes for a small buffer and of 1 KB for a large one.
  static int64_t RoundedBytes(int64_t n) {
    const int64_t step = n * kElementBytes <= kLargeBytes ? kSmallestBytes : kLargeBytes;
    return ((n + 1) * kElementBytes + step - 1) / step * step;
  }

  static Buffer Allocate(int64_t bytes) {
    if (bytes > kMostBytes) return nullptr;
    const auto size = static_cast<size_t>(bytes);
    return Buffer(static_cast<T*>(TakeSmallBlock(size)), FreeMemory{size});
  }

  static void CopyElements(T* to, const T* from, int n) {
    if (n > 0) std::memmove(to, from, static_cast<size_t>(n) * sizeof(T));
  }

  static void ThrowIfRefused(bool granted) {
    if (!granted) throw std::bad_alloc();
  }

  static int CountOf(std::span<const T> elements) {
    ThrowIfRefused(std::in_range<int>(elements.size()));
    return static_cast<int>(elements.size());
  }

  int InsertionIndex(int index) const { return index < 0 || index > count_ ? count_ : index; }

  bool Holds(const T* element) const {
    const std::less<const T*> before;
    return !before(element, data_) && before(element, end());
  }

  void RequireOwnBuffer() const {
    if (!ownsBuffer_) throw "You do not own the buffer!";
  }

  void Adopt(Buffer buffer, int64_t bytes) noexcept {
    owned_ = std::move(buffer);
    data_ = owned_.get();
    capacity_ = static_cast<int>(bytes / kElementBytes);
    ownsBuffer_ = true;
  }

  // Replaces the contents; a refusal leaves the array unchanged.
  bool Overwrite(const T* source, int n) {
    if (n > capacity_) {
      if (!ownsBuffer_) throw "Reserved is less than elements";
      return SpliceIntoBuffer(BytesWithHeadroom(n), 0, count_, source, n);
    }
    CopyElements(data_, source, n);
    count_ = n;
    return true;
  }

  bool MoveToBuffer(int64_t bytes) { return SpliceIntoBuffer(bytes, count_, 0, nullptr, 0); }

  // Puts n elements, which lie outside the array, in the place of the `removed` ones at `index`.
  void SpliceInPlace(int index, int removed, const T* source, int n) noexcept {
    CopyElements(data_ + index + n, data_ + index + removed, count_ - index - removed);
    CopyElements(data_ + index, source, n);
    count_ += n - removed;
  }

  // The same into a new buffer. The old one is freed last, so the source may lie in it.
  bool SpliceIntoBuffer(int64_t bytes, int index, int removed, const T* source, int n) {
    RequireOwnBuffer();
    Buffer buffer = Allocate(bytes);
    if (!buffer) return false;
    CopyElements(buffer.get(), data_, index);
    CopyElements(buffer.get() + index, source, n);
    CopyElements(buffer.get() + index + n, data_ + index + removed, count_ - index - removed);
    Adopt(std::move(buffer), bytes);
    count_ += n - removed;
    return true;
  }

  Buffer owned_;  // null while the buffer is foreign, a starting room, or there is none
  T* data_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  bool ownsBuffer_ = true;
};

}  // namespace tevrin
