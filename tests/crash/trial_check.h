// What a restart finds in the data folder after the writer was killed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class TrialCheck {
 public:
  struct Found {
    std::string problem;                  // empty when the store is sound and the profile whole
    std::optional<std::int64_t> version;  // the profile's version; none when there is no profile
  };

  // PRAGMA integrity_check on the store, then the profile read, deciphered and parsed as the game
  // reads it, and compared member by member with the profile of its version.
  static Found Inspect(const std::filesystem::path& dataDir);
};
