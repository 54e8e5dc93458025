// The board both frame benchmarks fight on (the desktop's and the browser's): both halves full,
// 20 a side, of mixed kinds and levels, so their figures measure the same fight.
#pragma once

#include "board/monster_type.h"
#include "flow/game_manager.h"

inline void FillBoardForTheFight() {
  GameManager* game = GameManager::I();
  int n = 0;
  for (int z = 0; z < 8; ++z) {
    for (int x = -2; x <= 2; ++x, ++n) {
      MonsterType type =
          (z == 0 || z == 7 || n % 3 == 0) ? MonsterType::Ranged : MonsterType::Melee;
      game->SpawnMonster(type, {x, z}, 3 + n % 5, z >= 4);
    }
  }
}
