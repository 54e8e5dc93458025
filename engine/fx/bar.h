// A health bar standing in the world: a background quad and a fill quad `amount` percent long,
// drawn at its object's world position facing the camera, `size` world units (times the object's
// scale). The fill colour is mainGradient at amount / 100, so a gradient from red to green makes a
// bar that reddens as it empties.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/fx/gradient.h"

namespace engine {

class Bar : public Component {
 public:
  // 0..100.
  float amount = 100.0f;
  Gradient mainGradient = Gradient::TwoColor({0.9f, 0.15f, 0.1f, 1}, {0.2f, 0.85f, 0.25f, 1});
  Color backgroundColor{0.08f, 0.08f, 0.1f, 0.85f};
  Vector2 size{0.8f, 0.1f};
  // Gap between the background's edge and the fill, in world units.
  float border = 0.015f;

  // Clamped to 0..100; not a number reads as 0.
  void SetAmount(float value);
  float Fraction() const { return amount / 100.0f; }
  Color FillColor() const { return mainGradient.Evaluate(Fraction()); }
};

}  // namespace engine
