// Text standing in the 3D world and always facing the camera (a unit's level label). Drawn by the
// UI renderer over the scene, at its object's world position projected through the main camera;
// its size is a height in world units, so it shrinks with distance like the scene around it.
#pragma once

#include <string>

#include "engine/core/color_target.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TextLabel3D : public Component, public ColorTarget {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  // Height of a line in world units.
  float fontSize = 0.35f;
  bool bold = true;
  Color outlineColor{0, 0, 0, 1};
  // Outline thickness as a fraction of fontSize (0: none).
  float outlineWidth = 0.08f;

  Color GetColor() const override { return color; }
  void SetColor(const Color& value) override { color = value; }
};

}  // namespace engine
