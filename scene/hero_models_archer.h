// The Archer: in green, with bow and quiver. Dresses a skeleton with the class's level pieces.
#pragma once

#include "scene/hero_model_parts.h"

class ArcherModel {
 public:
  static void Dress(HeroModel& model, const HeroModelParts::Bones& bones);
};
