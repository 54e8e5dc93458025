// What the command line asked the game to do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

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
};
