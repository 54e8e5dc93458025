// Finds the folder of the content assets at run time: a folder given on the command line, else the
// MF_ASSETS_DIR environment variable, else the installed share/mergeforge next to the executable's
// bin folder, else the source tree's assets folder compiled in, else an "assets" folder beside the
// executable.
#pragma once

#include <filesystem>
#include <string_view>

class AssetLocator {
 public:
  static constexpr const char* ENV_VAR = "MF_ASSETS_DIR";
  static constexpr const char* SHEETS_FILE = "sheets.json";
  static constexpr const char* LEVELS_FILE = "levels.json";
  static constexpr const char* UNITS_FILE = "units.json";

  static std::filesystem::path Dir();
  // A folder from a flag; an empty path goes back to the environment and the built-in folders.
  static void SetDir(std::filesystem::path dir);
  static std::filesystem::path File(std::string_view name) { return Dir() / name; }
};
