// The portrait studio: a camera, soft light and every unit template of the catalogue standing at
// the centre, with the Photographer that steps them through their levels. `mergeforge
// --capture-portraits` runs it instead of the game.
#pragma once

#include "engine/core/math.h"

class Photographer;

class CaptureScene {
 public:
  CaptureScene() = delete;

  static constexpr const char* CAMERA_NAME = "Main Camera";
  // The hero is seen from the front and a little to its right and above, framed head to feet.
  static constexpr engine::Vector3 CAMERA_POSITION{0.55f, 1.05f, 3.4f};
  static constexpr engine::Vector3 LOOK_AT{0.0f, 0.62f, 0.0f};
  static constexpr float FIELD_OF_VIEW = 30.0f;
  // Lets the rigs settle into their idle pose before the first picture.
  static constexpr float DELAY_SECONDS = 0.25f;

  // Builds the studio in the current world and returns its Photographer.
  static Photographer* Build();
};
