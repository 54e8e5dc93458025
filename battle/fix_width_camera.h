// Fits the main camera once at start-up so the whole board width stays on narrow portrait screens.
#pragma once

class FixWidthCamera {
 public:
  FixWidthCamera() = delete;

  static constexpr float STANDARD_ASPECT = 0.5660378f;
  static constexpr float HORIZONTAL_FOV = 30.0f;
  static constexpr float VERTICAL_FOV = 50.0f;

  // Sets the main camera's vertical field of view from its aspect; logs and leaves when there is
  // none.
  static void Fix();
  // The vertical field of view, in degrees, for a screen of this width / height ratio.
  static float VerticalFovFor(float aspect);
};
