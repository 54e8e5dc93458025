// The layout of one level: its enemies, each with kind, 0-based level and cell, in spawn order.
#pragma once

#include <vector>

#include "content/monster_ingame_data.h"

struct LevelData {
  std::vector<MonsterIngameData> enemies;
};
