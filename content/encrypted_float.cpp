/*
 * Formats as a float, so 0.1f prints as 0.1 without extra digits.
 */
#include "content/encrypted_float.h"

#include <fmt/format.h>

namespace Tabulo {

std::string EncryptedFloat::ToString() const {
  return fmt::format("{}", Decrypt(encryptedValue));
}

}  // namespace Tabulo
