/*
 * Shows the one figure that stands for a unit kind and level, and turns it a little each frame
 * while activeRotate is set.
 */
#include "flow/hero_3d_on_ui.h"

#include "battle/hero_action_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"

void Hero3DOnUI::SetHero(MonsterType type, int level, bool rotate, HeroActionType heroActionType) {
  activeRotate = rotate;
  const bool isMelee = type == MonsterType::Melee;
  if (melee) melee->SetActive(isMelee);
  if (ranged) ranged->SetActive(!isMelee);

  const std::vector<HeroActionController*>& rigs = isMelee ? arrMeleeAC : arrRangedAC;
  // An empty list would mean a division by zero below, and a negative level a negative index.
  if (rigs.empty() || level < 0) {
    engine::Log::Error("Hero3DOnUI cannot show a {} hero of level {}", isMelee ? "melee" : "ranged",
                       level);
    return;
  }
  const int count = static_cast<int>(rigs.size());
  // The level is split over the rigs: with 3 rigs, level 7 shows rig 7 % 3 = 1 and passes 7 / 3 =
  // 2 to its ChangeLevel.
  HeroActionController* picked = rigs[static_cast<std::size_t>(level % count)];
  for (HeroActionController* rig : rigs) rig->gameObject().SetActive(rig == picked);
  picked->ChangeLevel(level / count, false);
  picked->PlayStage(heroActionType);

  transform().SetLocalEulerAngles({0, activeRotate ? -90.0f : 0.0f, 0});
}

void Hero3DOnUI::Update() {
  if (!activeRotate) return;
  engine::Transform& t = transform();
  t.SetLocalRotation(t.localRotation() *
                     engine::Transform::Euler({0, rotateSpeed * engine::Time::deltaTime(), 0}));
}
