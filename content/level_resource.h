// The level catalogue: the layouts in play order. Level index i (shown as "LEVEL " + (i + 1)) plays
// entry i; the game flow clamps an index past the end to the last entry.
#pragma once

#include <cstddef>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "content/level_data.h"

struct LevelResource {
  std::vector<LevelData> levels;

  // The layout at that index; an index past the end raises std::out_of_range, as the catalogue
  // itself never wraps or clamps.
  const LevelData& Get(std::size_t levelIndex) const;

  // {"levels":[{"enemies":[{"type":0,"level":1,"xzPos":{"x":0,"y":4}}]}]}; cell components may
  // also be decimal texts, as in the saved army. A bad member raises ContentError naming it.
  static LevelResource FromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json ToJson() const;
  static LevelResource Load(const std::filesystem::path& file);
};
