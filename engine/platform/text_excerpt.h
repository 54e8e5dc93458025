// Cutting a text that is about to go into a message or a log line: an offending value is shown by
// its start and its size, so a 10 MB string in a file makes a readable line, not a 10 MB one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class TextExcerpt {
 public:
  TextExcerpt() = delete;

  static constexpr std::size_t MAX_LENGTH = 200;

  // The text itself when short enough; otherwise its first bytes (never half a UTF-8 character),
  // "..." and the size of the whole.
  static std::string Cut(std::string_view text, std::size_t maxLength = MAX_LENGTH);
};

}  // namespace engine
