// The saved army made fit for the board before a level's set-up places it: every unit at a level
// the game can play, on a cell of the player's half that no other unit holds.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "content/monster_ingame_data.h"

class ArmyPlacement {
 public:
  ArmyPlacement() = delete;

  struct Result {
    std::vector<MonsterIngameData> army;  // what is placed, in the saved order
    std::vector<std::string> enemyZone;   // units that stood off the player's half
    std::vector<std::string> faults;      // every other record that was changed or left out
    bool changed = false;
  };

  // Units on a cell of their own keep it, the first in the saved order on a shared cell; the rest
  // take distinct free cells in the order new units take them, and a unit left without any is
  // named in the faults and left out. `held` are the playable levels.
  static Result Place(const std::vector<MonsterIngameData>& saved,
                      const std::set<std::int32_t>& held);
};
