// `mergeforge-content campaign`: a player who never watches a video plays the shipped levels in
// the real game, headless, and the run is reported as a table, campaign.csv and campaign.svg.
#pragma once

#include <cstdint>
#include <string>

namespace campaign_command {

inline constexpr int DEFAULT_ATTEMPTS = 10;
inline constexpr std::uint32_t DEFAULT_SEED = 1;

struct Options {
  int levels = 0;  // 0: every shipped level
  std::uint32_t seed = DEFAULT_SEED;
  int attempts = DEFAULT_ATTEMPTS;
  std::string out;  // empty: the current folder, with the game's data in a temporary folder
};

// 0 when every level was won within the attempts, 1 when one was not (or the game could not be
// played on), 2 when the output folder cannot be used.
int Run(const Options& options);

}  // namespace campaign_command
