// `mergeforge-content campaign`: a player who never watches a video plays the shipped levels in
// the real game, headless, and the run is reported as a table, campaign.csv and campaign.svg.
#pragma once

#include <cstdint>
#include <string>

namespace campaign_command {

inline constexpr int DEFAULT_ATTEMPTS = 10;
inline constexpr std::uint32_t DEFAULT_SEED = 1;
// Plays every strategy, one after another in the table and the curve.
inline constexpr const char* ALL_STRATEGIES = "all";

struct Options {
  int levels = 0;  // 0: every shipped level
  std::uint32_t seed = DEFAULT_SEED;
  int attempts = DEFAULT_ATTEMPTS;
  std::string out;  // empty: the current folder, with the game's data in a temporary folder
  std::string strategy = "greedy";  // a strategy's name or ALL_STRATEGIES
  int seeds = 1;                    // runs from seed, seed + 1, ...
  int jobs = 1;                     // runs played at once, each in a process of its own
};

// One strategy from one seed: 0 when every level was won within the attempts, 1 when one was not
// (or the game could not be played on), 2 when the output folder cannot be used. Several seeds
// or every strategy: the runs go into DIR/runs/<strategy>-seed<S>/ and their sum into the curve
// files; 0 when the curve's goals hold, 1 when they do not or a run could not be played.
int Run(const Options& options);

}  // namespace campaign_command
