#include "engine/platform/window_icon.h"

#include <SDL2/SDL.h>

#include <system_error>

#include "engine/image/image_library.h"
#include "engine/platform/log.h"

// MF_BUILT_ICON_DIR: where mergeforge_icon draws the icons in the build folder
// (cmake/Install.cmake). MF_INSTALLED_ICON_DIR: the hicolor theme's folder relative to the
// installed prefix.

namespace engine {

namespace {

constexpr const char* ICON_SIZE = "256x256";

}  // namespace

std::filesystem::path WindowIcon::Find(const std::string& appId) {
  const std::filesystem::path relative =
      std::filesystem::path(ICON_SIZE) / "apps" / (appId + ".png");
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The installed programs sit one folder under the prefix (bin/ or games/).
    std::filesystem::path installed =
        exe.parent_path().parent_path() / MF_INSTALLED_ICON_DIR / relative;
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
  }
  return std::filesystem::path(MF_BUILT_ICON_DIR) / relative;
}

bool WindowIcon::Apply(SDL_Window* window, const std::filesystem::path& file) {
  const ImageLibrary* images = ImageLibrary::Get();
  SDL_Surface* icon = images ? images->load(file.c_str()) : nullptr;
  if (!icon) {
    Log::Warning("window: no icon from {} ({}); the window keeps the system's", file.string(),
                 images ? SDL_GetError() : ImageLibrary::Problem().c_str());
    return false;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  return true;
}

}  // namespace engine
