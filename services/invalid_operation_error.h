// Raised by an operation called in a state that does not allow it, such as a second start-up.
#pragma once

#include <stdexcept>

class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
