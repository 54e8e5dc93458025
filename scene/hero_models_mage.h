// The Mage: in a blue robe and pointed hat, with a staff. Dresses a skeleton with the class's level
// pieces.
#pragma once

#include "scene/hero_model_parts.h"

class MageModel {
 public:
  static void Dress(HeroModel& model, const HeroModelParts::Bones& bones);
};
