#include "persistence/security.h"

#include <memory>

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include "config/build_settings.h"
#include "persistence/base64.h"
#include "persistence/utf8.h"

namespace Kandor {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> Scaled(const std::array<std::uint8_t, N>& table, int factor) {
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint8_t>((table[i] * factor) % 256);
  return out;
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

[[noreturn]] void Fail(const char* what) {
  unsigned long code = ERR_get_error();
  char reason[256] = "unknown reason";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  throw CryptographicError(fmt::format("{}: {}", what, reason));
}

std::string Hex(std::span<const std::uint8_t> digest) {
  std::string out;
  out.reserve(digest.size() * 2);
  for (std::uint8_t b : digest) out += fmt::format("{:02X}", b);
  return out;
}

std::string Digest(const EVP_MD* md, std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr) != 1) Fail("digest");
  return Hex({digest, length});
}

}  // namespace

const Security::State& Security::Get() {
  static const State state{Scaled(config::STORAGE_KEY_TABLE, config::STORAGE_KEY_FACTOR),
                           Scaled(config::STORAGE_IV_TABLE, config::STORAGE_IV_FACTOR)};
  return state;
}

std::vector<std::uint8_t> Security::Transform(std::span<const std::uint8_t> bytes, bool encrypt) {
  if (!encrypt && bytes.size() % BLOCK_SIZE != 0) {
    throw CryptographicError("The input data is not a complete block.");
  }
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  input.resize((input.size() + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE, 0);

  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  const State& s = Get();
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, s.key.data(),
                                s.vector.data(), encrypt ? 1 : 0) != 1) {
    Fail("cipher set-up");
  }
  // The zero fill is ours; OpenSSL's own padding would add a block to whole-block input.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

  std::vector<std::uint8_t> out(input.size() + BLOCK_SIZE);
  int written = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
    Fail("cipher");
  }
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

std::vector<std::uint8_t> Security::Encrypt(std::span<const std::uint8_t> bytes) {
  return Transform(bytes, true);
}

std::vector<std::uint8_t> Security::Decrypt(std::span<const std::uint8_t> bytes) {
  return Transform(bytes, false);
}

std::string Security::Encrypt(std::string_view text) {
  return Base64::Encode(Encrypt(AsBytes(text)));
}

std::string Security::Decrypt(std::string_view text) {
  std::string plain = Utf8::Decode(Decrypt(Base64::Decode(text)));
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

std::string Security::GetMD5(std::span<const std::uint8_t> bytes) {
  return Digest(EVP_md5(), bytes);
}

std::string Security::GetMD5(std::string_view text) {
  return GetMD5(AsBytes(text));
}

std::string Security::GetSha256(std::span<const std::uint8_t> bytes) {
  return Digest(EVP_sha256(), bytes);
}

std::string Security::GetSha256(std::string_view text) {
  return GetSha256(AsBytes(text));
}

}  // namespace Kandor
