#include "app/content_tool/tool_output.h"

#include <cstdio>

int Fail(const std::string& text) {
  fmt::print(stderr, "mergeforge-content: {}\n", text);
  return EXIT_FAILED;
}
