#include "engine/audio/alsa_quiet.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsa() {
  static const bool done = [] {
    // SDL opens the same library by the same name later and shares this loaded copy, handler
    // and all; the handle is kept for the life of the process on purpose.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&DropAlsaLine);
    return true;
  }();
  (void)done;
}
#else
void QuietAlsa() {}
#endif

}  // namespace engine
