// UTF-8 read from raw bytes: well-formed means no overlong forms, no surrogates and nothing above
// U+10FFFF. Decoding turns each byte that starts no well-formed sequence into U+FFFD, so a damaged
// record still yields a text that a JSON reader can refuse cleanly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  Utf8() = delete;

  static std::string Decode(std::span<const std::uint8_t> bytes);
  // True when Decode would replace nothing.
  static bool IsValid(std::span<const std::uint8_t> bytes);
  // The bytes of a text as they stand: every text in this code base is UTF-8 already.
  static std::span<const std::uint8_t> BytesOf(std::string_view text);
};

}  // namespace engine
