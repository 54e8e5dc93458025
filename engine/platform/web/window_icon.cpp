#include "engine/platform/window_icon.h"

// A page has no window icon of its own: the tab shows the page's, and SDL's canvas ignores one.
// Nothing is looked up, so no start logs a missing file that could never be there.

namespace engine {

std::filesystem::path WindowIcon::Find(const std::string&) {
  return {};
}

bool WindowIcon::Apply(SDL_Window*, const std::filesystem::path&) {
  return false;
}

}  // namespace engine
