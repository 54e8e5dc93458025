/*
 * Opens a library through dlopen and looks symbols up in it, keeping the first failure as text.
 */
#include "engine/platform/shared_library.h"

#include <dlfcn.h>

#include <fmt/format.h>

namespace engine {

SharedLibrary::SharedLibrary(std::string name) : name_(std::move(name)) {
  // Clears any older error, so the dlerror below speaks of this dlopen.
  dlerror();
  handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    problem_ = fmt::format("{} cannot be opened: {}", name_, why ? why : "unknown");
  }
}

void* SharedLibrary::Find(const char* symbol) {
  if (!handle_) return nullptr;
  void* address = dlsym(handle_, symbol);
  if (!address && problem_.empty()) problem_ = fmt::format("{} has no {}", name_, symbol);
  return address;
}

}  // namespace engine
