// The "date" header's text -> a time, as the internet-time fetch parses it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/date_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Kandor::DateTime time;
  std::string reason;
  if (Kandor::DateTime::TryParseHttpDate(text, time, reason)) {
    (void)time.ToLocalTime();
  } else if (reason.empty()) {
    __builtin_trap();  // a refusal must always say why
  }
  return 0;
}
