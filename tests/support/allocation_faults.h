// Refusing memory on demand. The test program replaces every form of the global operator new and operator delete.
#pragma once

namespace tevrin::test {

// While it lives, allocation number n of this thread, counted from 0, fails once: by throwing std::bad_alloc, or with
// null from a nothrow form. Only the innermost guard counts. Assertions may allocate, so make them outside its scope
// or after it has fired.
//
// An allocation inside GEOS, which only the stand-in host uses, counts but is granted: GEOS itself leaks or crashes
// when one is refused.
class FailAllocation {
 public:
  explicit FailAllocation(long n);
  FailAllocation(const FailAllocation&) = delete;
  FailAllocation& operator=(const FailAllocation&) = delete;
  ~FailAllocation();

  bool Fired() const { return remaining_ < 0; }

  // For operator new: counts an allocation and tells whether it is the one to refuse.
  static bool RefusesNext();

 private:
  long remaining_;
  FailAllocation* outer_;
};

}  // namespace tevrin::test
