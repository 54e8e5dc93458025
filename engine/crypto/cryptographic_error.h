// Raised when a cipher or digest refuses its input or OpenSSL itself fails; the text says which.
#pragma once

#include <stdexcept>

namespace engine {

class CryptographicError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  // The error for a failed OpenSSL call: `what` followed by the reason OpenSSL queued for it.
  // Clears OpenSSL's error queue so that a later failure is not blamed on this one.
  static CryptographicError FromOpenSsl(const char* what);
};

}  // namespace engine
