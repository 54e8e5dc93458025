// The application's icon for the window: the one installed beside the program under
// share/icons, else the one this build drew.
#pragma once

#include <filesystem>
#include <string>

struct SDL_Window;

namespace engine {

class WindowIcon {
 public:
  // The 256-pixel icon named `appId`: the installed copy when there is one, else the build's.
  static std::filesystem::path Find(const std::string& appId);
  // Gives the window the picture of `file`. A missing or unreadable file is logged and the window
  // keeps the system's icon: no icon is no reason not to play.
  static bool Apply(SDL_Window* window, const std::filesystem::path& file);
};

}  // namespace engine
