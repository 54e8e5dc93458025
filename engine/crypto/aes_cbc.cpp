/*
 * Enciphers and deciphers byte spans through OpenSSL's EVP interface. The constructor keys one
 * context per direction, and those two are only ever copied from: each call duplicates the one it
 * needs and streams its input through the duplicate. Padding is switched off in both, so OpenSSL
 * must be given whole blocks; the Encrypt forms fill up a partial last block themselves, and
 * Decrypt refuses one.
 */
#include "engine/crypto/aes_cbc.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <cstring>

namespace engine {

void AesCbc::ContextFree::operator()(EVP_CIPHER_CTX* ctx) const {
  EVP_CIPHER_CTX_free(ctx);
}

AesCbc::AesCbc(const Key& key, const Vector& vector)
    : encryptor_(Prepare(key, vector, true)), decryptor_(Prepare(key, vector, false)) {}

AesCbc::~AesCbc() = default;

AesCbc::Context AesCbc::Prepare(const Key& key, const Vector& vector, bool encrypt) {
  Context ctx(EVP_CIPHER_CTX_new());
  // The zero fill is ours; OpenSSL's own padding would add a block to whole-block input.
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), vector.data(),
                        encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    // A failed allocation ends here too: the null test comes first and keeps the calls after it
    // from using the context.
    throw CryptographicError::FromOpenSsl("cipher set-up");
  }
  return ctx;
}

// The copy brings the key schedule and the padding setting along, so neither is set up again for
// each call.
AesCbc::Context AesCbc::Start(const EVP_CIPHER_CTX* prepared) {
  // A copy of the prepared transform still stands at the vector, so nothing chains between calls.
  Context ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CIPHER_CTX_copy(ctx.get(), prepared) != 1) {
    throw CryptographicError::FromOpenSsl("cipher start");
  }
  return ctx;
}

std::vector<std::uint8_t> AesCbc::Run(const EVP_CIPHER_CTX* prepared,
                                      std::span<const std::uint8_t> input) {
  // Encrypt and Decrypt both get their empty result here, before a context is copied.
  if (input.empty()) return {};
  Context ctx = Start(prepared);
  std::vector<std::uint8_t> out(input.size() + BLOCK_SIZE);
  int written = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
    throw CryptographicError::FromOpenSsl("cipher");
  }
  // With padding off and whole blocks in, the final call adds no bytes, so this cuts off the spare
  // block: 32 bytes in, 48 allocated, 32 kept.
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

std::vector<std::uint8_t> AesCbc::Encrypt(std::span<const std::uint8_t> bytes) const {
  std::vector<std::uint8_t> filled(bytes.begin(), bytes.end());
  // Rounds up to whole blocks: 20 bytes become 35 / 16 * 16 = 32, while 32 stay 32 and 0 stays 0.
  filled.resize((filled.size() + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE, 0);
  return Run(encryptor_.get(), filled);
}

// The output is resized before the input is read, so `bytes` must not be a view of `out`.
void AesCbc::Encrypt(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) const {
  // For 20 bytes: whole 16, tail 4, size 32. For 32 bytes: whole 32, tail 0, size 32.
  const std::size_t whole = bytes.size() / BLOCK_SIZE * BLOCK_SIZE;
  const std::size_t tail = bytes.size() - whole;
  const std::size_t size = whole + (tail ? BLOCK_SIZE : 0);
  // Room for a block more than the output, as OpenSSL asks of its callers; shrinking keeps it.
  out.resize(size + BLOCK_SIZE);
  if (size == 0) {
    out.clear();
    return;
  }
  Context ctx = Start(encryptor_.get());
  int written = 0, last = 0, final = 0;
  std::uint8_t filled[BLOCK_SIZE] = {};
  if (tail) std::memcpy(filled, bytes.data() + whole, tail);
  // Two updates on one context chain like a single one, so the result equals that of the filled
  // copy in the other form; a part that is empty is skipped.
  if ((whole && EVP_CipherUpdate(ctx.get(), out.data(), &written, bytes.data(),
                                 static_cast<int>(whole)) != 1) ||
      (tail && EVP_CipherUpdate(ctx.get(), out.data() + written, &last, filled,
                                static_cast<int>(BLOCK_SIZE)) != 1) ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written + last, &final) != 1) {
    throw CryptographicError::FromOpenSsl("cipher");
  }
  out.resize(static_cast<std::size_t>(written + last + final));
}

std::vector<std::uint8_t> AesCbc::Decrypt(std::span<const std::uint8_t> bytes) const {
  if (bytes.size() % BLOCK_SIZE != 0) {
    throw CryptographicError(fmt::format(
        "The input data is not a complete block: {} bytes is not a whole number of {}-byte blocks.",
        bytes.size(), BLOCK_SIZE));
  }
  return Run(decryptor_.get(), bytes);
}

}  // namespace engine
