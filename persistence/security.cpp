/*
 * Puts one AES-CBC cipher, shared by the whole process, and the engine's digests behind static
 * calls. The text overloads are built on the byte ones: encrypting goes from text to bytes to
 * cipher text to Base64, and decrypting runs the same steps backwards.
 */
#include "persistence/security.h"

#include "config/build_settings.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/digest.h"
#include "engine/platform/utf8.h"

namespace Kandor {

using engine::Utf8;

const engine::AesCbc& Security::Cipher() {
  // Built from the scaled key and vector tables on the first call; the language runs this
  // initialisation once even when threads race for it.
  static const engine::AesCbc cipher(
      engine::AesCbc::Scaled(config::STORAGE_KEY_TABLE, config::STORAGE_KEY_FACTOR),
      engine::AesCbc::Scaled(config::STORAGE_IV_TABLE, config::STORAGE_IV_FACTOR));
  return cipher;
}

std::vector<std::uint8_t> Security::Encrypt(std::span<const std::uint8_t> bytes) {
  return Cipher().Encrypt(bytes);
}

void Security::Encrypt(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
  Cipher().Encrypt(bytes, out);
}

std::vector<std::uint8_t> Security::Decrypt(std::span<const std::uint8_t> bytes) {
  return Cipher().Decrypt(bytes);
}

std::string Security::Encrypt(std::string_view text) {
  return engine::Base64::Encode(Encrypt(Utf8::BytesOf(text)));
}

std::string Security::Decrypt(std::string_view text) {
  // The byte overload leaves the zero fill on, so it is stripped here, along with zero characters
  // that ended the text itself.
  std::string plain = Utf8::Decode(Decrypt(engine::Base64::Decode(text)));
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

std::string Security::GetMD5(std::span<const std::uint8_t> bytes) {
  return engine::Digest::Md5(bytes);
}

std::string Security::GetMD5(std::string_view text) {
  return GetMD5(Utf8::BytesOf(text));
}

std::string Security::GetSha256(std::span<const std::uint8_t> bytes) {
  return engine::Digest::Sha256(bytes);
}

std::string Security::GetSha256(std::string_view text) {
  return GetSha256(Utf8::BytesOf(text));
}

}  // namespace Kandor
