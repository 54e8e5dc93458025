// The process that gets killed: saves profile after profile, each one a pure function of its
// version, and acknowledges each on stdout once Save has returned.
#pragma once

#include <cstdint>
#include <filesystem>

#include "persistence/user_data.h"

class SaveWriter {
 public:
  // A profile whose every member follows from the version, so a record mixed from two saves
  // cannot pass as either; lastLogin carries the version itself.
  static UserData Profile(std::int64_t version);

  // Saves versions first, first + 1, ... until killed, or `count` of them; returns the exit code.
  static int Run(const std::filesystem::path& dataDir, std::int64_t first, std::int64_t count);
};
