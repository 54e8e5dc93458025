/*
 * Builds the exception text from the oldest error in OpenSSL's queue, or from a fixed phrase when
 * the queue is empty.
 */
#include "engine/crypto/cryptographic_error.h"

#include <fmt/format.h>
#include <openssl/err.h>

namespace engine {

CryptographicError CryptographicError::FromOpenSsl(const char* what) {
  unsigned long code = ERR_get_error();
  char reason[256] = "unknown reason";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  return CryptographicError(fmt::format("{}: {}", what, reason));
}

}  // namespace engine
