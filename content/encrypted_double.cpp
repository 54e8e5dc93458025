/*
 * Formats the decrypted double as the shortest text that reads back equal.
 */
#include "content/encrypted_double.h"

#include <fmt/format.h>

namespace Tabulo {

std::string EncryptedDouble::ToString() const {
  return fmt::format("{}", Decrypt(encryptedValue));
}

}  // namespace Tabulo
