/*
 * Puts two rigs under one named holder: Warrior then DualWielder for melee, Archer then Mage
 * otherwise. The order of the calls matters to callers that collect the rigs by position.
 */
#include "scene/hero_display.h"

#include "engine/core/world.h"
#include "scene/unit_templates.h"

engine::GameObject* HeroDisplay::Build(MonsterType type, engine::GameObject* parent) {
  // The rig components wake once every part of the figure exists.
  engine::World::BuildScope scope;
  bool melee = type == MonsterType::Melee;
  engine::GameObject* holder = engine::GameObject::Create(melee ? "Melee" : "Ranged", parent);
  if (melee) {
    UnitTemplates::BuildRig(HeroClass::Warrior, holder);
    UnitTemplates::BuildRig(HeroClass::DualWielder, holder);
  } else {
    UnitTemplates::BuildRig(HeroClass::Archer, holder);
    UnitTemplates::BuildRig(HeroClass::Mage, holder);
  }
  return holder;
}
