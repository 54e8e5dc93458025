// A hero that stays on its cell and launches projectiles at its target, whatever the distance.
#pragma once

#include <vector>

#include "battle/monster.h"
#include "battle/ranged_hero_custom_data.h"

class RangedHero : public Monster {
 public:
  std::vector<RangedHeroCustomData> customDatas;

  RangedHero();

  MonsterType Type() const override { return MonsterType::Ranged; }
  bool ChangeLevel(std::int32_t level) override;
  void OnSkill() override;
  // The record of the rig in use.
  const RangedHeroCustomData& CustomData() const;

 protected:
  engine::Task MoveAndAttack() override;
  void OnNormalAttack() override;

 private:
  void Launch(const engine::ObjectTemplate& bulletTemplate);
};
