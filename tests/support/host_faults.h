// Failing host calls on demand.
//
// There are well over a hundred host operations, so instead of a failing double for each, this steps in where they all
// pass: the interface tables of the stand-in host's classes. That rests on the binary form of an interface, a table of
// functions that take the object first and answer a status.
#pragma once

#include <map>

#include "support/test_diagram.h"

namespace tevrin::test {

class HostFaults {
 public:
  // Steps in for the classes of the diagram's objects and for all that the host creates, until it dies.
  explicit HostFaults(const TestDiagram& sample);
  HostFaults(const HostFaults&) = delete;
  HostFaults& operator=(const HostFaults&) = delete;
  ~HostFaults();

  // Runs the body while call number n to the host, counted from 0, fails with E_FAIL and does nothing. Answers whether
  // there was such a call. Interface queries count; reference counting and the host's own inner calls do not.
  bool FailCall(long n, const std::function<void()>& body);

 private:
  friend struct Interceptor;

  void StepIn(IUnknown* object);

  // The host's own function, by the address of its table entry.
  std::map<void**, void*> originals_;
  long remaining_ = -1;
  bool isInsideHost_ = false;
};

}  // namespace tevrin::test
