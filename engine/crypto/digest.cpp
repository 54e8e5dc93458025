/*
 * Hashes a byte span in one call to OpenSSL and spells out the result; the public functions differ
 * only in the algorithm they hand to the shared helper.
 */
#include "engine/crypto/digest.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include "engine/crypto/cryptographic_error.h"

namespace engine {
namespace {

std::string UpperHex(const EVP_MD* md, std::span<const std::uint8_t> bytes) {
  // Room for OpenSSL's largest digest; `length` receives the bytes really written, 16 for MD5 and
  // 32 for SHA-256.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr) != 1) {
    throw CryptographicError::FromOpenSsl("digest");
  }
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02X}", digest[i]);
  return hex;
}

}  // namespace

std::string Digest::Md5(std::span<const std::uint8_t> bytes) {
  return UpperHex(EVP_md5(), bytes);
}

std::string Digest::Sha256(std::span<const std::uint8_t> bytes) {
  return UpperHex(EVP_sha256(), bytes);
}

}  // namespace engine
