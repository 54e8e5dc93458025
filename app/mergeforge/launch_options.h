// What the command line asked the game to do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/mergeforge/script.h"
#include "engine/core/math.h"

struct LaunchOptions {
  static constexpr engine::Vector2Int DEFAULT_SIZE{540, 960};

  std::filesystem::path dataDir;
  bool headless = false;
  // Quit after this many frames; none runs until the window is closed.
  std::optional<std::uint64_t> frames;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::uint32_t> seed;
  engine::Vector2Int size = DEFAULT_SIZE;
  // Scripted play: read and checked before the game starts.
  std::optional<Script> script;
  // Replaces the build setting's time server for this run.
  std::optional<std::string> timeServer;
  // The advertising provider ("none" or "local"), the share of ad loads the local provider fails,
  // and the dependency status the local analytics provider reports; empty: the services' defaults.
  std::string ads;
  std::optional<double> adsFailRate;
  std::string analyticsStatus;
  // Runs the portrait studio instead of the game and quits when every portrait is written.
  bool capturePortraits = false;
  // Starts in desktop fullscreen (F11 toggles it) and without sound.
  bool fullscreen = false;
  bool mute = false;
  // A window whose frames each advance the clock by 1/60 s, as fast as they draw: repeatable
  // pictures (the golden tests) and frame timing without the cap (the benchmarks).
  bool fixedClock = false;
  // In a window, quits right after the first frame a player could play (start-up measurements).
  bool quitWhenInteractive = false;
};
