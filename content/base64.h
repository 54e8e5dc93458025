// Standard Base64 (with '=' fill, no line breaks) for the sheet cipher's text form. Decoding is
// strict: a text that is not exactly that form is refused rather than guessed at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tabulo {

class Base64 {
 public:
  static std::string Encode(const std::vector<std::uint8_t>& bytes);
  // Raises ContentError for a wrong length, a character outside the alphabet or misplaced fill.
  static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace Tabulo
