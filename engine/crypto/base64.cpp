#include "engine/crypto/base64.h"

#include <openssl/evp.h>

namespace engine {
namespace {

constexpr const char* INVALID_TEXT =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two "
    "padding characters, or an illegal character among the padding characters.";
constexpr const char* INVALID_LENGTH = "Invalid length for a Base-64 char array or string.";

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Number of "=" at the end; throws unless every other character is in the alphabet.
std::size_t CheckedPadding(std::string_view text) {
  if (text.size() % 4 != 0) throw FormatError(INVALID_LENGTH);
  std::size_t padding = 0;
  while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) throw FormatError(INVALID_TEXT);
  for (std::size_t i = 0; i + padding < text.size(); ++i) {
    if (!IsAlphabet(text[i])) throw FormatError(INVALID_TEXT);
  }
  return padding;
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  Encode(bytes, text);
  return text;
}

void Base64::Encode(std::span<const std::uint8_t> bytes, std::string& out) {
  // EVP_EncodeBlock ends the text with a zero byte, which lands on the string's own terminator.
  out.resize(4 * ((bytes.size() + 2) / 3));
  if (bytes.empty()) return;
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text) {
  std::size_t padding = CheckedPadding(text);
  std::vector<std::uint8_t> bytes(3 * (text.size() / 4));
  if (text.empty()) return bytes;
  int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (written < 0) throw FormatError(INVALID_TEXT);
  // EVP_DecodeBlock counts the fill as zero bytes; the "=" characters say how many to drop.
  bytes.resize(static_cast<std::size_t>(written) - padding);
  return bytes;
}

}  // namespace engine
