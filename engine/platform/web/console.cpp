/*
 * Prints a line to the browser's console, copied first to gain the terminating zero UTF8ToString
 * needs.
 */
#include <emscripten.h>

#include <string>

#include "engine/platform/platform.h"

namespace engine {

void Platform::ShowOnConsole(std::string_view line) {
  const std::string text(line);
  EM_ASM({ console.log(UTF8ToString($0)); }, text.c_str());
}

}  // namespace engine
