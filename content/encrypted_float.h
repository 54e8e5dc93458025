// A single-precision number that never sits in memory as its plain value: only `encryptedValue` is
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

class EncryptedFloat final : public IEncryptedType {
 public:
  EncryptedFloat() : EncryptedFloat(float{}) {}
  EncryptedFloat(float value) : encryptedValue(std::bit_cast<std::int32_t>(value) ^ KEY) {}

  // Wraps a stored form as read from the content asset.
  static EncryptedFloat FromStored(std::int32_t stored) {
    EncryptedFloat v;
    v.encryptedValue = stored;
    return v;
  }
  static float Decrypt(std::int32_t stored) {
    return std::bit_cast<float>(static_cast<std::int32_t>(stored ^ KEY));
  }
  PlainNumber Decrypt() const override { return Decrypt(encryptedValue); }
  operator float() const { return Decrypt(encryptedValue); }
  // The text of the plain value, never of the stored form.
  std::string ToString() const;

  std::int32_t encryptedValue;

 private:
  static constexpr std::int32_t KEY = config::OBFUSCATION_FLOAT_KEY;
};

}  // namespace Tabulo
