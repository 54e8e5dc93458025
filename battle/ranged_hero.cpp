/*
 * Fills in the ranged half of the fight loop that Monster runs: there is no approach, only an
 * attack request and turning towards the target until it is gone. Shots are created later, when
 * the rig's animation events reach the normal attack or the skill, and both go through Launch with
 * a different template from the current rig's record.
 */
#include "battle/ranged_hero.h"

#include "battle/action_controller.h"
#include "battle/bullet.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

RangedHero::RangedHero() {
  speed = 1;
  attackRange = 1;
}

const RangedHeroCustomData& RangedHero::CustomData() const {
  static const RangedHeroCustomData none;
  const std::int32_t n = ACLength();
  // The same modulo that selects the rig: with 3 rigs, level 7 uses record 1. Without rigs the
  // index is 0, which avoids a division by zero.
  const std::size_t index = n > 0 ? static_cast<std::size_t>(Level() % n) : 0;
  if (index >= customDatas.size()) {
    engine::Log::Error("Ranged unit \"{}\" has no per-rig record {}", gameObject().name(), index);
    return none;
  }
  return customDatas[index];
}

bool RangedHero::ChangeLevel(std::int32_t level) {
  // A mismatch is only reported; the level change still goes ahead, and CustomData() falls back to
  // an empty record where one is lacking.
  if (static_cast<std::size_t>(ACLength()) != customDatas.size()) {
    engine::Log::Error("Mỗi AC phải tương ứng với 1 customDatas");
  }
  return Monster::ChangeLevel(level);
}

engine::Task RangedHero::MoveAndAttack() {
  if (TargetOK()) {
    if (ActionController* rig = AC()) rig->Attack();
  }
  // Returning from here lets the fight loop look for the next target.
  while (TargetOK()) {
    FaceTarget();
    co_await engine::NextFrame();
  }
}

void RangedHero::OnNormalAttack() {
  Launch(CustomData().bulletTemplate);
}

void RangedHero::OnSkill() {
  Monster::OnSkill();
  if (Hp() <= 0) return;  // a skill event that outlived its caster
  Launch(CustomData().specialBulletTemplate);
  // The attack is requested once per engagement, so it must be requested again after a skill.
  if (ActionController* rig = AC()) rig->Attack();
}

void RangedHero::Launch(const engine::ObjectTemplate& bulletTemplate) {
  if (!bulletTemplate.build) {
    engine::Log::Error("Ranged unit \"{}\" has no projectile template \"{}\"", gameObject().name(),
                       bulletTemplate.name);
    return;
  }
  engine::GameObject* shot = engine::Instantiate(bulletTemplate, nullptr);
  Bullet* bullet = shot->GetComponent<Bullet>();
  if (!bullet) {
    engine::Log::Error("Projectile template \"{}\" has no projectile component",
                       bulletTemplate.name);
    // The object already exists by now, so it is removed rather than left in the scene without a
    // projectile to drive it.
    engine::Destroy(shot);
    return;
  }
  const RangedHeroCustomData& data = CustomData();
  // The shot leaves from a point on the rig: its pose must be the one shown, even where nobody
  // draws the fight and the pose would otherwise stay unwritten.
  if (data.bulletStartPos) engine::Animator::WritePoseAbove(*data.bulletStartPos);
  shot->transform().SetPosition(data.bulletStartPos ? data.bulletStartPos->transform().position()
                                                    : transform().position());
  // The target is not checked on the way here, so it can be null if it vanished between the swing
  // and its event.
  bullet->Launch(Level(), target.Get(), Damage(), !IsEnemy());
}
