// Builds the whole game scene in the current world: the camera and light, the board and its
// surroundings, the effect pool, the unit container, the managers, the cell marks of a drag, the
// canvas with the HUD and every popup, and the ad and analytics services.
#pragma once

#include "engine/core/game_object.h"
#include "scene/services_scene.h"

struct GameSceneOptions {
  ServicesOptions services;
};

class GameScene {
 public:
  GameScene() = delete;

  static constexpr const char* CANVAS_NAME = "Canvas";
  static constexpr const char* VFX_POOL_NAME = "VFXPool";
  static constexpr const char* UNIT_CONTAINER_NAME = "monsterContainer";
  static constexpr const char* BOARD_ASSET = "scene/board.json";

  // Returns the canvas.
  static engine::GameObject* Build(const GameSceneOptions& options);
};
