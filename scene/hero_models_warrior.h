// The Warrior: broad, in crimson, with sword and shield. Dresses a skeleton with the class's level
// pieces.
#pragma once

#include "scene/hero_model_parts.h"

class WarriorModel {
 public:
  static void Dress(HeroModel& model, const HeroModelParts::Bones& bones);
};
