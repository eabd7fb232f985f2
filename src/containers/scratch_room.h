// ScratchRoom: room on the stack for up to N elements of a plain type, left as it is: what is read from it is always
// written first, so clearing it beforehand would only cost time.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace tevrin {

template <class T, size_t N>
class ScratchRoom {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // Given, not defaulted, so that no way of making one clears the bytes.
  ScratchRoom() {}
  ScratchRoom(const ScratchRoom&) = delete;
  ScratchRoom& operator=(const ScratchRoom&) = delete;

  T* data() { return std::launder(reinterpret_cast<T*>(bytes_)); }
  static constexpr size_t size() { return N; }

 private:
  alignas(T) std::byte bytes_[N * sizeof(T)];
};

}  // namespace tevrin
