// A hero that walks up to its target and strikes it; its skill hits the target three times as
// hard, or, on a rig made for it, every opponent close around the hero.
#pragma once

#include <vector>

#include "battle/melee_hero_custom_data.h"
#include "battle/monster.h"
#include "engine/fx/gradient.h"

class MeleeHero : public Monster {
 public:
  std::vector<MeleeHeroCustomData> customDatas;
  std::vector<engine::Gradient> colorByLevel;
  float aoeDamageRange = 1.5f;
  bool isMoving = false;

  MeleeHero();

  MonsterType Type() const override { return MonsterType::Melee; }
  bool ChangeLevel(std::int32_t level) override;
  void OnSkill() override;
  // The record of the rig in use.
  const MeleeHeroCustomData& CustomData() const;

 protected:
  engine::Task MoveAndAttack() override;
  void OnNormalAttack() override;
};
