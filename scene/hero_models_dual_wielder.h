// The Dual Wielder: slim and hooded, in teal, with two blades. Dresses a skeleton with the class's
// level pieces.
#pragma once

#include "scene/hero_model_parts.h"

class DualWielderModel {
 public:
  static void Dress(HeroModel& model, const HeroModelParts::Bones& bones);
};
