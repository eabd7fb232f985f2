// StackArray: a scratch array whose size is fixed at construction. Up to N elements lie inside the object; a larger
// array is allocated, and its refusal throws std::bad_alloc. Elements are value-initialised.
#pragma once

#include <algorithm>
#include <memory>

namespace tevrin {

template <typename T, int N>
class StackArray {
 public:
  using value_type = T;

  explicit StackArray(int n) : heap_(n > N ? std::make_unique<T[]>(n) : nullptr), count_(std::max(n, 0)) {}

  bool OnHeap() const { return heap_ != nullptr; }
  int size() const { return count_; }

  T* data() { return heap_ ? heap_.get() : inline_; }
  const T* data() const { return heap_ ? heap_.get() : inline_; }
  T& operator[](int index) { return data()[index]; }
  const T& operator[](int index) const { return data()[index]; }
  T* begin() { return data(); }
  const T* begin() const { return data(); }
  T* end() { return data() + count_; }
  const T* end() const { return data() + count_; }

 private:
  T inline_[N]{};
  const std::unique_ptr<T[]> heap_;
  const int count_;
};

}  // namespace tevrin
