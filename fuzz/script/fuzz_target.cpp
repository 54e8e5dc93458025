// A play script's text -> its commands, as `--script` parses it before the game starts. A refused
// script must say where and why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/mergeforge/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const std::optional<Script> script =
      Script::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", error);
  if (!script) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  (void)script->CheckHeadless(error);
  for (const ScriptCommand& c : script->commands) (void)script->Where(c.line);
  return 0;
}
