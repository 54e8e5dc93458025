/*
 * Decrypts the stored 64-bit form and formats it as decimal digits.
 */
#include "content/encrypted_long.h"

#include <fmt/format.h>

namespace Tabulo {

std::string EncryptedLong::ToString() const {
  return fmt::format("{}", Decrypt(encryptedValue));
}

}  // namespace Tabulo
