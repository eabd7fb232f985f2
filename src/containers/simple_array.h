// SimpleArray: an append-only array in pages of 2^PageBits plain elements.
//
// The first page lies inside the array, so a short list allocates nothing, and an element never moves once stored.
// For the same reason the array itself is neither copied nor moved.
//
// An array of interface pointers holds one reference to each non-null element: Add takes it, and ReleaseAll,
// ReleaseElements and the destructor give it back. Any other pointer is not owned.
//
// When memory is refused, Add throws its message as a `const char*`; the array keeps its elements and stays usable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tevrin {

template <typename T>
concept ReleasablePointer = std::is_pointer_v<T> && requires(T element) {
  element->Release();
};

template <typename T, int PageBits>
class SimpleArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using value_type = T;

  // Stays valid while the array grows.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    Iterator() = default;
    Iterator(const SimpleArray* array, int index) : array_(array), index_(index) {}

    const T& operator*() const { return (*array_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(array_, index_++); }
    bool operator==(const Iterator&) const = default;

   private:
    const SimpleArray* array_ = nullptr;
    int index_ = 0;
  };

  // Not defaulted: value-initialising an owner would then clear the whole inline page.
  SimpleArray() {}
  SimpleArray(const SimpleArray&) = delete;
  SimpleArray& operator=(const SimpleArray&) = delete;

  ~SimpleArray() {
    if constexpr (HoldsReferences()) ReleaseElements();
  }

  void Add(T element) {
    if ((count_ >> PageBits) > lastPage_) AddPage();
    (*this)[count_++] = element;
    if constexpr (HoldsReferences()) {
      if (element) element->AddRef();
    }
  }

  // Forgets the elements, releasing none, and frees the pages.
  void RemoveAll() {
    pageTable_.reset();
    tableCapacity_ = lastPage_ = count_ = 0;
  }

  // Releases the elements from the last to the first and keeps the pages for the next ones.
  void ReleaseElements() {
    static_assert(HoldsReferences());
    while (count_ > 0) {
      if (T element = (*this)[--count_]) element->Release();
    }
  }

  void ReleaseAll() {
    ReleaseElements();
    RemoveAll();
  }

  int size() const { return count_; }
  bool empty() const { return count_ == 0; }

  const T& operator[](int index) const {
    return index < kPageSize ? inlinePage_[index] : pageTable_[index >> PageBits][index & (kPageSize - 1)];
  }
  T& operator[](int index) { return const_cast<T&>(std::as_const(*this)[index]); }

  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, count_); }

 private:
  using Page = std::unique_ptr<T[]>;

  static constexpr int kPageSize = 1 << PageBits;
  static constexpr int kTableStep = 64;

  static constexpr bool HoldsReferences() {
    using Target = std::remove_pointer_t<T>;
    // An interface that is only declared would pass for a plain pointer.
    if constexpr (std::is_class_v<Target>) static_assert(sizeof(Target) > 0, "the element's class must be defined");
    return ReleasablePointer<T>;
  }

  void AddPage() {
    if (lastPage_ + 1 >= tableCapacity_) GrowTable();
    Page page(new (std::nothrow) T[kPageSize]());
    if (!page) throw "SimpleArray: page alloc error";
    pageTable_[++lastPage_] = std::move(page);
  }

  void GrowTable() {
    std::unique_ptr<Page[]> table(new (std::nothrow) Page[tableCapacity_ + kTableStep]);
    if (!table && !pageTable_) throw "SimpleArray: page pointers alloc error";
    if (!table) throw "SimpleArray: page pointers realloc error";
    std::move(pageTable_.get(), pageTable_.get() + tableCapacity_, table.get());
    pageTable_ = std::move(table);
    tableCapacity_ += kTableStep;
  }

  int lastPage_ = 0;
  int tableCapacity_ = 0;
  int count_ = 0;
  std::unique_ptr<Page[]> pageTable_;  // entry 0 stays null: that page is inlinePage_
  T inlinePage_[kPageSize];
};

}  // namespace tevrin
