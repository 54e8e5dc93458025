// The projectile templates of the ranged heroes: the Archer's arrow and fire arrow, the Mage's
// magic bolt (it flies and hits like an arrow) and lightning ball. Every projectile points along
// its +z, the way the straight aim and the arc turn it.
#pragma once

#include <vector>

#include "engine/core/object_template.h"
#include "engine/fx/gradient.h"
#include "scene/unit_tuning.h"

class ProjectileTemplates {
 public:
  static engine::ObjectTemplate Arrow(const UnitTuning& tuning = UnitTuning::Shipped());
  static engine::ObjectTemplate MagicBolt(const UnitTuning& tuning = UnitTuning::Shipped());
  static engine::ObjectTemplate FireArrow(const UnitTuning& tuning = UnitTuning::Shipped());
  static engine::ObjectTemplate LightningBall(const UnitTuning& tuning = UnitTuning::Shipped());

  // The fire's colour for each 0-based unit level of a launching Archer: one per level, the
  // Archer's rank deciding the hue (orange, crimson, green, blue, violet, gold, white-cyan).
  static std::vector<engine::Gradient> FireColors();
};
