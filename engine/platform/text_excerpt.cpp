#include "engine/platform/text_excerpt.h"

#include <fmt/format.h>

namespace engine {

std::string TextExcerpt::Cut(std::string_view text, std::size_t maxLength) {
  if (text.size() <= maxLength) return std::string(text);
  std::size_t end = maxLength;
  // Continuation bytes are 10xxxxxx: step back to the start of the character they belong to.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return fmt::format("{}... ({} bytes in all)", text.substr(0, end), text.size());
}

}  // namespace engine
