// Crash trials through the real game: a scripted run of purchases and drops, with a state dump
// after each, is killed at random moments; after each kill the stored profile must hold the army
// and coins of the last dump written, or of the step that was under way.
#pragma once

#include <filesystem>
#include <string>

class GameTrials {
 public:
  // The share of kills, from 0 to 1, that must land between the first and the last
  // acknowledgement: kills that all come before the first save or after the last prove nothing.
  static constexpr double MIN_LANDED_SHARE = 0.5;

  // Returns the number of trials that lost or damaged something, or -1 when the reference run
  // (the same script, not killed) did not play and save every step, or when fewer than
  // MIN_LANDED_SHARE of the kills landed between its first and last acknowledgement.
  static int Run(const std::string& gameExe, const std::filesystem::path& dir, int trials,
                 unsigned seed);
};
