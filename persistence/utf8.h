// UTF-8 text from raw bytes the way the store's text encoding reads them: invalid sequences become
// U+FFFD, so a damaged record still yields a text that the JSON reader can refuse cleanly.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Kandor {

class Utf8 {
 public:
  Utf8() = delete;

  static std::string Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace Kandor
