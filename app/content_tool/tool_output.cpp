#include "app/content_tool/tool_output.h"

#include <cstdio>

#include "engine/platform/text_excerpt.h"

namespace {

// Long enough for a path and a reason; an offending value is shown by its start only.
constexpr std::size_t MAX_MESSAGE_LENGTH = 600;

}  // namespace

int Fail(const std::string& text) {
  fmt::print(stderr, "mergeforge-content: {}\n",
             engine::TextExcerpt::Cut(text, MAX_MESSAGE_LENGTH));
  return EXIT_FAILED;
}
