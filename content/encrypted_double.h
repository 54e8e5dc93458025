// A double-precision number that never sits in memory as its plain value: only `encryptedValue` is
// kept, and the plain value exists only while it is read.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "config/build_settings.h"
#include "content/i_encrypted_type.h"

namespace Tabulo {

// The stored form reinterprets the bits (never converts the number), so -0.0, infinities and NaN
// payloads come back bit for bit. The content files are written on little-endian machines.
static_assert(std::endian::native == std::endian::little);

class EncryptedDouble final : public IEncryptedType {
 public:
  EncryptedDouble() : EncryptedDouble(double{}) {}
  EncryptedDouble(double value) : encryptedValue(std::bit_cast<std::int64_t>(value) ^ KEY) {}

  // Wraps a stored form as read from the content asset.
  static EncryptedDouble FromStored(std::int64_t stored) {
    EncryptedDouble v;
    v.encryptedValue = stored;
    return v;
  }
  static double Decrypt(std::int64_t stored) {
    return std::bit_cast<double>(static_cast<std::int64_t>(stored ^ KEY));
  }
  PlainNumber Decrypt() const override { return Decrypt(encryptedValue); }
  operator double() const { return Decrypt(encryptedValue); }
  // The text of the plain value, never of the stored form.
  std::string ToString() const;

  std::int64_t encryptedValue;

 private:
  static constexpr std::int64_t KEY = config::OBFUSCATION_DOUBLE_KEY;
};

}  // namespace Tabulo
