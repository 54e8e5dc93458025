// Crash trials through the real game: a scripted run of purchases and drops, with a state dump
// after each, is killed at random moments; after each kill the stored profile must hold the army
// and coins of the last dump written, or of the step that was under way.
#pragma once

#include <filesystem>
#include <string>

class GameTrials {
 public:
  // Returns the number of trials that lost or damaged something, or -1 when the reference run
  // (the same script, not killed) cannot be played.
  static int Run(const std::string& gameExe, const std::filesystem::path& dir, int trials,
                 unsigned seed);
};
