// Raised by an operation that an object refuses by design, such as writing to a read-only view.
#pragma once

#include <stdexcept>

class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
