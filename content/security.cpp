#include "content/security.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "config/build_settings.h"
#include "content/base64.h"
#include "content/content_error.h"

namespace Tabulo {
namespace {

constexpr std::size_t BLOCK = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

template <std::size_t N>
std::array<std::uint8_t, N> Multiply(const std::array<std::uint8_t, N>& table, int factor) {
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint8_t>((table[i] * factor) % 256);
  return out;
}

CipherContext MakeTransform(const std::uint8_t* key, const std::uint8_t* iv, bool encrypt) {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    throw std::runtime_error("the sheet cipher cannot be set up");
  }
  return ctx;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < b.size()) {
    std::uint8_t c = b[i];
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 0;
    if (len == 0 || i + len > b.size()) return false;
    std::uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    static constexpr std::uint32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN_FOR_LENGTH[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

struct Security::Keys {
  std::array<std::uint8_t, 32> key;
  std::array<std::uint8_t, 16> vector;
  CipherContext encryptor;
  CipherContext decryptor;

  Keys()
      : key(Multiply(config::SHEET_KEY_TABLE, config::SHEET_KEY_FACTOR)),
        vector(Multiply(config::SHEET_IV_TABLE, config::SHEET_IV_FACTOR)),
        encryptor(MakeTransform(key.data(), vector.data(), true)),
        decryptor(MakeTransform(key.data(), vector.data(), false)) {}
};

const Security::Keys& Security::State() {
  static const Keys keys;
  return keys;
}

std::vector<std::uint8_t> Security::Transform(const std::vector<std::uint8_t>& bytes,
                                              bool encrypt) {
  const Keys& keys = State();
  std::vector<std::uint8_t> input = bytes;
  if (input.size() % BLOCK != 0) {
    if (!encrypt) {
      throw ContentError("Length of the data to decrypt is invalid (" +
                         std::to_string(input.size()) + " bytes, not whole blocks)");
    }
    input.resize((input.size() / BLOCK + 1) * BLOCK, 0);
  }
  // A copy of the prepared transform still stands at the vector, so every call starts afresh.
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const EVP_CIPHER_CTX* prepared = encrypt ? keys.encryptor.get() : keys.decryptor.get();
  if (!ctx || EVP_CIPHER_CTX_copy(ctx.get(), prepared) != 1) {
    throw ContentError("the sheet cipher cannot start a transform");
  }
  std::vector<std::uint8_t> out(input.size() + BLOCK);
  int written = 0;
  int final = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final) != 1) {
    throw ContentError("the sheet cipher failed on " + std::to_string(input.size()) + " bytes");
  }
  out.resize(static_cast<std::size_t>(written + final));
  return out;
}

std::vector<std::uint8_t> Security::Encrypt(const std::vector<std::uint8_t>& bytes) {
  return Transform(bytes, true);
}

std::vector<std::uint8_t> Security::Decrypt(const std::vector<std::uint8_t>& bytes) {
  return Transform(bytes, false);
}

std::string Security::Encrypt(std::string_view text) {
  return Base64::Encode(Encrypt(std::vector<std::uint8_t>(text.begin(), text.end())));
}

std::string Security::Decrypt(std::string_view text) {
  std::vector<std::uint8_t> plain = Decrypt(Base64::Decode(text));
  if (!IsUtf8(plain)) throw ContentError("the decrypted sheet text is not valid UTF-8");
  return std::string(plain.begin(), plain.end());
}

}  // namespace Tabulo
