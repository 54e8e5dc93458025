/*
 * Wraps OpenSSL's block coder for whole Base64 texts. Decoding first validates the text and counts
 * its fill, because the block decoder reports a length that still includes the bytes standing for
 * '='.
 */
#include "content/base64.h"

#include <openssl/evp.h>

#include "content/content_error.h"

namespace Tabulo {
namespace {

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Number of '=' at the end, or -1 when the text is not well-formed Base64.
int FillCount(std::string_view text) {
  if (text.size() % 4 != 0) return -1;
  // At most two '=' count as fill, so in "====" the first two are left for the alphabet check and
  // the text is refused.
  int fill = 0;
  while (fill < 2 && !text.empty() && text[text.size() - 1 - fill] == '=') ++fill;
  for (std::size_t i = 0; i + fill < text.size(); ++i) {
    if (!IsAlphabet(text[i])) return -1;
  }
  return fill;
}

}  // namespace

std::string Base64::Encode(const std::vector<std::uint8_t>& bytes) {
  // Every started group of three bytes takes four characters: 4 bytes give 8.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text) {
  int fill = FillCount(text);
  if (fill < 0) {
    throw ContentError("The input is not a valid Base-64 string (length " +
                       std::to_string(text.size()) + ")");
  }
  std::vector<std::uint8_t> out(3 * (text.size() / 4));
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) throw ContentError("The input is not a valid Base-64 string");
  // "QQ==" decodes to 3 bytes with a fill of 2, leaving 1.
  out.resize(static_cast<std::size_t>(n - fill));
  return out;
}

}  // namespace Tabulo
