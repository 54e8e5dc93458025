// The sheet cipher: AES-256-CBC with zero fill, its key and vector built from the build settings'
// sheet tables. It has nothing to do with the storage cipher of the profile; the keys never mix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AesCbc;
}

namespace Tabulo {

class Security {
 public:
  // Base64 of the cipher text of the text's UTF-8 bytes.
  static std::string Encrypt(std::string_view text);
  // UTF-8 text of the decrypted Base64; the zero fill of the last block stays in the result.
  // Bad Base64, a length that is not whole blocks, or bytes that are not UTF-8 raise ContentError.
  static std::string Decrypt(std::string_view text);

  // Every call starts again from the vector; nothing chains from one call to the next. The input
  // is filled up with zero bytes to whole blocks; nothing is added to whole blocks.
  static std::vector<std::uint8_t> Encrypt(const std::vector<std::uint8_t>& bytes);
  // Removes nothing: the zero fill comes back as zero bytes. A length that is not whole blocks
  // raises ContentError.
  static std::vector<std::uint8_t> Decrypt(const std::vector<std::uint8_t>& bytes);

 private:
  static const engine::AesCbc& Cipher();
};

}  // namespace Tabulo
