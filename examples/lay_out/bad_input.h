#pragma once

#include <stdexcept>

namespace tevrin::example {

// A bad file, algorithm, name or value. The text says which.
class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tevrin::example
