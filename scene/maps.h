// The surroundings of the board, one shown at a time and changed every three levels: a meadow
// with trees, rocks and flowers, a desert with dunes, cacti and red rocks, and a snowfield with
// pines, ice crystals and a frozen pond. Each covers the ground around the board with its own
// colour and keeps its pieces outside the board and its base.
#pragma once

#include <vector>

#include "engine/core/game_object.h"

class Maps {
 public:
  static constexpr float GROUND_HEIGHT = -0.34f;  // just above the board scene's own ground

  // The maps under parent, in cycle order, all inactive.
  static std::vector<engine::GameObject*> Build(engine::GameObject* parent);

  static engine::GameObject* Meadow(engine::GameObject* parent);
  static engine::GameObject* Desert(engine::GameObject* parent);
  static engine::GameObject* Snowfield(engine::GameObject* parent);

  // Half-widths of the area kept free for the board, its base and a walkway around it.
  static constexpr float CLEAR_X = 3.3f;
  static constexpr float CLEAR_Z_MIN = -1.6f;
  static constexpr float CLEAR_Z_MAX = 9.6f;
};
