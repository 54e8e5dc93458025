// A 64-bit integer that never sits in memory as its plain value: only `encryptedValue` is kept, and
// the plain value exists only while it is read.
#pragma once

#include <cstdint>
#include <string>

#include "config/build_settings.h"
#include "content/i_encrypted_type.h"

namespace Tabulo {

class EncryptedLong final : public IEncryptedType {
 public:
  EncryptedLong() : EncryptedLong(std::int64_t{}) {}
  EncryptedLong(std::int64_t value) : encryptedValue(value ^ KEY) {}

  // Wraps a stored form as read from the content asset.
  static EncryptedLong FromStored(std::int64_t stored) {
    EncryptedLong v;
    v.encryptedValue = stored;
    return v;
  }
  static std::int64_t Decrypt(std::int64_t stored) { return stored ^ KEY; }
  PlainNumber Decrypt() const override { return Decrypt(encryptedValue); }
  operator std::int64_t() const { return Decrypt(encryptedValue); }
  // The text of the plain value, never of the stored form.
  std::string ToString() const;

  std::int64_t encryptedValue;

 private:
  static constexpr std::int64_t KEY = config::OBFUSCATION_LONG_KEY;
};

}  // namespace Tabulo
