#include "framework/curl_library.h"

#include <dlfcn.h>

#include <fmt/format.h>

#include "engine/platform/log.h"

namespace Kandor {
namespace {

// The soname of libcurl 7 and 8 alike.
constexpr const char* LIBRARY_NAME = "libcurl.so.4";

struct Loaded {
  CurlLibrary library;
  bool ok = false;
  std::string problem;
};

template <typename F>
bool Bind(void* handle, const char* name, F& out, std::string& problem) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out && problem.empty()) problem = fmt::format("{} has no {}", LIBRARY_NAME, name);
  return out != nullptr;
}

Loaded Load() {
  Loaded loaded;
  void* handle = dlopen(LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    loaded.problem = fmt::format("{} cannot be opened: {}", LIBRARY_NAME, why ? why : "unknown");
    engine::Log::Error("the HTTP client is missing: {}", loaded.problem);
    return loaded;
  }
  using GlobalInit = CURLcode (*)(long);
  GlobalInit globalInit = nullptr;
  CurlLibrary& l = loaded.library;
  bool bound = Bind(handle, "curl_global_init", globalInit, loaded.problem);
  bound &= Bind(handle, "curl_easy_init", l.easyInit, loaded.problem);
  bound &= Bind(handle, "curl_easy_setopt", l.easySetopt, loaded.problem);
  bound &= Bind(handle, "curl_easy_perform", l.easyPerform, loaded.problem);
  bound &= Bind(handle, "curl_easy_getinfo", l.easyGetinfo, loaded.problem);
  bound &= Bind(handle, "curl_easy_cleanup", l.easyCleanup, loaded.problem);
  bound &= Bind(handle, "curl_easy_strerror", l.easyStrerror, loaded.problem);
  bound &= Bind(handle, "curl_multi_init", l.multiInit, loaded.problem);
  bound &= Bind(handle, "curl_multi_add_handle", l.multiAddHandle, loaded.problem);
  bound &= Bind(handle, "curl_multi_remove_handle", l.multiRemoveHandle, loaded.problem);
  bound &= Bind(handle, "curl_multi_perform", l.multiPerform, loaded.problem);
  bound &= Bind(handle, "curl_multi_poll", l.multiPoll, loaded.problem);
  bound &= Bind(handle, "curl_multi_wakeup", l.multiWakeup, loaded.problem);
  bound &= Bind(handle, "curl_multi_info_read", l.multiInfoRead, loaded.problem);
  bound &= Bind(handle, "curl_multi_cleanup", l.multiCleanup, loaded.problem);
  if (!bound) {
    engine::Log::Error("the HTTP client is unusable: {}", loaded.problem);
    return loaded;
  }
  // Process-wide and never undone, before any handle exists.
  const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    loaded.problem = fmt::format("libcurl did not start: {}", l.easyStrerror(code));
    engine::Log::Error("{}", loaded.problem);
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

const Loaded& Once() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  const Loaded& loaded = Once();
  return loaded.ok ? &loaded.library : nullptr;
}

const std::string& CurlLibrary::Problem() {
  return Once().problem;
}

}  // namespace Kandor
