// A 32-bit integer that never sits in memory as its plain value: only `encryptedValue` is kept, and
// the plain value exists only while it is read.
#pragma once

#include <cstdint>
#include <string>

#include "config/build_settings.h"
#include "content/i_encrypted_type.h"

namespace Tabulo {

class EncryptedInt final : public IEncryptedType {
 public:
  EncryptedInt() : EncryptedInt(std::int32_t{}) {}
  EncryptedInt(std::int32_t value) : encryptedValue(value ^ KEY) {}

  // Wraps a stored form as read from the content asset.
  static EncryptedInt FromStored(std::int32_t stored) {
    EncryptedInt v;
    v.encryptedValue = stored;
    return v;
  }
  static std::int32_t Decrypt(std::int32_t stored) { return stored ^ KEY; }
  PlainNumber Decrypt() const override { return Decrypt(encryptedValue); }
  operator std::int32_t() const { return Decrypt(encryptedValue); }
  // The text of the plain value, never of the stored form.
  std::string ToString() const;

  std::int32_t encryptedValue;

 private:
  static constexpr std::int32_t KEY = config::OBFUSCATION_INT_KEY;
};

}  // namespace Tabulo
