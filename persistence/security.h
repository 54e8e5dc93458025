// The storage cipher: AES-256-CBC with zero fill under the build's storage key and vector, and the
// upper-case hex digests used for storage keys. Separate from the stat-sheet cipher and its keys.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/cryptographic_error.h"

namespace Kandor {

// Raised when the cipher refuses its input (a cipher text that is not whole blocks) or OpenSSL
// fails.
using CryptographicError = engine::CryptographicError;

class Security {
 public:
  Security() = delete;

  static constexpr std::size_t BLOCK_SIZE = engine::AesCbc::BLOCK_SIZE;

  // Base64 of the cipher text of the UTF-8 text; and back, the zero fill stripped. Bad Base64
  // raises engine::FormatError.
  static std::string Encrypt(std::string_view text);
  static std::string Decrypt(std::string_view text);
  // The last block is filled with zeros; whole blocks get nothing added, and decryption removes
  // nothing. Every call starts again from the vector.
  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> bytes);
  // The same into `out`, whose storage is reused from save to save.
  static void Encrypt(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);
  static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> bytes);

  static std::string GetMD5(std::span<const std::uint8_t> bytes);
  static std::string GetMD5(std::string_view text);
  static std::string GetSha256(std::span<const std::uint8_t> bytes);
  static std::string GetSha256(std::string_view text);

 private:
  static const engine::AesCbc& Cipher();
};

}  // namespace Kandor
