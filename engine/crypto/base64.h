// Standard Base64 (A-Z a-z 0-9 + /, "=" fill, no line breaks) over OpenSSL, with a strict reader:
// a text that is not exactly that form is refused rather than half decoded.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Raised for a text that is not valid Base64.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Base64 {
 public:
  Base64() = delete;

  static std::string Encode(std::span<const std::uint8_t> bytes);
  // The same text into `out`, whose storage is reused.
  static void Encode(std::span<const std::uint8_t> bytes, std::string& out);
  // Raises FormatError for a length that is not a multiple of 4, a character outside the alphabet,
  // or fill that is not one or two "=" at the very end.
  static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace engine
