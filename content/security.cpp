/*
 * Encrypts and decrypts sheet data with one shared cipher. The text overloads are built on the
 * byte overloads: encryption runs the cipher and then Base64, decryption undoes them in reverse
 * and checks the UTF-8 last. Format and cryptographic errors leave as ContentError; other
 * exceptions pass through unchanged.
 */
#include "content/security.h"

#include "config/build_settings.h"
#include "content/content_error.h"
#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/platform/utf8.h"

namespace Tabulo {
namespace {

// The sheet loaders catch ContentError; the primitives' own errors are passed on as one.
template <typename Step>
auto AsContentError(Step step) {
  try {
    return step();
  } catch (const engine::FormatError& e) {
    throw ContentError(e.what());
  } catch (const engine::CryptographicError& e) {
    throw ContentError(e.what());
  }
}

}  // namespace

const engine::AesCbc& Security::Cipher() {
  // Built on the first call and kept, so the key and vector are derived once; C++ makes this
  // initialisation thread-safe.
  static const engine::AesCbc cipher(
      engine::AesCbc::Scaled(config::SHEET_KEY_TABLE, config::SHEET_KEY_FACTOR),
      engine::AesCbc::Scaled(config::SHEET_IV_TABLE, config::SHEET_IV_FACTOR));
  return cipher;
}

std::vector<std::uint8_t> Security::Encrypt(const std::vector<std::uint8_t>& bytes) {
  return AsContentError([&] { return Cipher().Encrypt(bytes); });
}

std::vector<std::uint8_t> Security::Decrypt(const std::vector<std::uint8_t>& bytes) {
  return AsContentError([&] { return Cipher().Decrypt(bytes); });
}

std::string Security::Encrypt(std::string_view text) {
  return engine::Base64::Encode(Encrypt(std::vector<std::uint8_t>(text.begin(), text.end())));
}

std::string Security::Decrypt(std::string_view text) {
  // Decoding needs its own wrapper, as the byte overload only converts errors from the cipher
  // step.
  std::vector<std::uint8_t> plain =
      Decrypt(AsContentError([&] { return engine::Base64::Decode(text); }));
  // Zero bytes are valid UTF-8, so the fill at the end passes this check.
  if (!engine::Utf8::IsValid(plain)) {
    throw ContentError("the decrypted sheet text is not valid UTF-8");
  }
  return std::string(plain.begin(), plain.end());
}

}  // namespace Tabulo
