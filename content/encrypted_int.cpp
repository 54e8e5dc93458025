/*
 * Decrypts the stored 32-bit form and formats it as decimal digits.
 */
#include "content/encrypted_int.h"

#include <fmt/format.h>

namespace Tabulo {

std::string EncryptedInt::ToString() const {
  return fmt::format("{}", Decrypt(encryptedValue));
}

}  // namespace Tabulo
