// Reads the game's command line. Help and version are printed here; a bad command line gets one
// clear message on stderr and the exit status 2.
#pragma once

#include <optional>
#include <string>

#include "app/mergeforge/launch_options.h"

class CommandLine {
 public:
  static constexpr int EXIT_USAGE = 2;
  // Neither HOME, XDG_DATA_HOME nor a password database entry gives a folder for the save.
  static constexpr int EXIT_NO_DATA_FOLDER = 1;

  struct Result {
    std::optional<LaunchOptions> options;  // empty: quit at once with exitCode
    int exitCode = 0;
  };

  static Result Parse(int argc, const char* const* argv);

  // "540x960" -> (540, 960); nullopt for anything else or a side outside the allowed range.
  static std::optional<engine::Vector2Int> ParseSize(const std::string& text);
};
