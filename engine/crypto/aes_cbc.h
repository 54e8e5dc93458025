// AES-256-CBC with zero fill over OpenSSL: the last block is filled up with zero bytes, nothing is
// added to whole blocks, and decryption removes nothing. Every call starts again from the vector,
// so equal input always gives equal output.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <openssl/types.h>

#include "engine/crypto/cryptographic_error.h"

namespace engine {

class AesCbc {
 public:
  static constexpr std::size_t BLOCK_SIZE = 16;
  using Key = std::array<std::uint8_t, 32>;
  using Vector = std::array<std::uint8_t, BLOCK_SIZE>;

  // Prepares both transforms; raises CryptographicError when OpenSSL cannot.
  AesCbc(const Key& key, const Vector& vector);
  ~AesCbc();
  AesCbc(const AesCbc&) = delete;
  AesCbc& operator=(const AesCbc&) = delete;

  // Empty input gives empty output.
  std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> bytes) const;
  // The same cipher text into `out`, whose storage is reused: the profile is enciphered on every
  // save, and its last block is filled on the stack rather than in a copy of the whole input.
  void Encrypt(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) const;
  // Raises CryptographicError for input that is not whole blocks.
  std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> bytes) const;

  // Key material kept as a byte table and a factor: every byte times the factor, modulo 256.
  template <std::size_t N>
  static std::array<std::uint8_t, N> Scaled(const std::array<std::uint8_t, N>& table, int factor) {
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      out[i] = static_cast<std::uint8_t>((table[i] * factor) % 256);
    }
    return out;
  }

 private:
  struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const;
  };
  using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

  static Context Prepare(const Key& key, const Vector& vector, bool encrypt);
  static Context Start(const EVP_CIPHER_CTX* prepared);
  static std::vector<std::uint8_t> Run(const EVP_CIPHER_CTX* prepared,
                                       std::span<const std::uint8_t> input);

  Context encryptor_;
  Context decryptor_;
};

}  // namespace engine
