// Builds the battle board in the current world: the main camera fitted to the screen, the sky and
// light, the 40 tiles at their cells, the gap strip between the halves, the board's base and the
// ground around it.
#pragma once

#include "engine/core/game_object.h"
#include "scene/board_scene_data.h"

class BoardScene {
 public:
  static constexpr const char* CAMERA_NAME = "Main Camera";
  static constexpr const char* BOARD_NAME = "Board";

  // Returns the board's root; the camera and the environment are roots of their own.
  static engine::GameObject* Build(const BoardSceneData& data);

  // The checker colour of a cell's tile.
  static engine::Color TileColor(const BoardSceneData::Tile& tile, engine::Vector2Int cell);
};
