/*
 * Loads libcurl at run time and hands out a table of its functions. The first call to Get or
 * Problem opens the library, binds the names and runs the global start. The outcome is kept for
 * the whole process, so a failure is not tried again. Get returns the table only if all of these
 * steps succeeded; otherwise it returns null and Problem tells why.
 */
#include "framework/curl_library.h"

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/platform/shared_library.h"

namespace Kandor {
namespace {

// The soname of libcurl 7 and 8 alike.
constexpr const char* LIBRARY_NAME = "libcurl.so.4";

struct Loaded {
  engine::SharedLibrary library{LIBRARY_NAME};
  CurlLibrary table;
  // Turns true only at the end of Load, so each early return leaves it false with the reason in
  // problem.
  bool ok = false;
  std::string problem;
};

Loaded* Load() {
  auto* loaded = new Loaded;  // never freed: libcurl is never closed
  engine::SharedLibrary& s = loaded->library;
  if (!s.IsOpen()) {
    loaded->problem = s.Problem();
    engine::Log::Error("the HTTP client is missing: {}", loaded->problem);
    return loaded;
  }
  using GlobalInit = CURLcode (*)(long);
  GlobalInit globalInit = nullptr;
  CurlLibrary& l = loaded->table;
  bool bound = s.Bind("curl_global_init", globalInit);
  // With &= the remaining names are still tried after one has failed, and a single failure keeps
  // bound false to the end.
  bound &= s.Bind("curl_easy_init", l.easyInit);
  bound &= s.Bind("curl_easy_setopt", l.easySetopt);
  bound &= s.Bind("curl_easy_perform", l.easyPerform);
  bound &= s.Bind("curl_easy_getinfo", l.easyGetinfo);
  bound &= s.Bind("curl_easy_cleanup", l.easyCleanup);
  bound &= s.Bind("curl_easy_strerror", l.easyStrerror);
  bound &= s.Bind("curl_multi_init", l.multiInit);
  bound &= s.Bind("curl_multi_add_handle", l.multiAddHandle);
  bound &= s.Bind("curl_multi_remove_handle", l.multiRemoveHandle);
  bound &= s.Bind("curl_multi_perform", l.multiPerform);
  bound &= s.Bind("curl_multi_poll", l.multiPoll);
  bound &= s.Bind("curl_multi_wakeup", l.multiWakeup);
  bound &= s.Bind("curl_multi_info_read", l.multiInfoRead);
  bound &= s.Bind("curl_multi_cleanup", l.multiCleanup);
  if (!bound) {
    loaded->problem = s.Problem();
    engine::Log::Error("the HTTP client is unusable: {}", loaded->problem);
    return loaded;
  }
  // Process-wide and never undone, before any handle exists.
  const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    // easyStrerror can be called here because all the names were found bound above.
    loaded->problem = fmt::format("libcurl did not start: {}", l.easyStrerror(code));
    engine::Log::Error("{}", loaded->problem);
    return loaded;
  }
  loaded->ok = true;
  return loaded;
}

const Loaded& Once() {
  // A function-local static is initialised once even if several threads arrive together; the
  // others wait until Load has returned.
  static const Loaded* loaded = Load();
  return *loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  const Loaded& loaded = Once();
  return loaded.ok ? &loaded.table : nullptr;
}

const std::string& CurlLibrary::Problem() {
  // Triggers the load if nothing has yet, and is empty after a success, as only the failing paths
  // fill it.
  return Once().problem;
}

}  // namespace Kandor
