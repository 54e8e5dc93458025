#include "battle/hero_action_controller.h"

#include <algorithm>

#include "battle/battle_events.h"
#include "battle/hero_animator.h"
#include "engine/anim/animator.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/game_object.h"
#include "engine/fx/outline.h"
#include "engine/platform/log.h"

void HeroActionController::Awake() {
  animator = GetComponent<engine::Animator>();
  outline = GetComponent<engine::Outline>();
  if (!animator) {
    engine::Log::Error("Hero rig \"{}\" has no Animator on its object; it cannot animate", name());
  }
  if (arrLevelObj.empty()) {
    engine::Log::Error("Hero rig \"{}\" has no level groups (arrLevelObj); it shows no level",
                       name());
  }
}

std::int32_t HeroActionController::MaxLevel() const {
  std::int32_t max = -1;
  for (const HeroObjectPerLevel& group : arrLevelObj) {
    max = std::max(max, static_cast<std::int32_t>(group.items.size()) - 1);
  }
  return max;
}

bool HeroActionController::IsMelee() const {
  return monster && monster->Type() == MonsterType::Melee;
}

void HeroActionController::SetStage(HeroActionType stage) {
  if (animator) animator->SetInteger(HeroAnimator::STAGE_PARAMETER, static_cast<int>(stage));
}

void HeroActionController::Move(float speed) {
  (void)speed;  // the walk clip has one pace
  SetStage(HeroActionType::Move);
}

void HeroActionController::Attack() {
  SetStage(HeroActionType::Attack);
  // A melee swing sounds as it starts; a ranged one when the shot leaves (OnAttack).
  if (IsMelee()) engine::SoundManager::PlayOneShot(attackSound, 1);
}

void HeroActionController::Skill() {
  SetStage(HeroActionType::Skill);
  if (IsMelee()) engine::SoundManager::PlayOneShot(skillSound, 1);
}

void HeroActionController::Die() {
  SetStage(HeroActionType::Die);
  BattleEvents::HeroFalls(*this);
}

void HeroActionController::Victory() {
  SetStage(HeroActionType::Victory);
}

void HeroActionController::SetOutline(bool enabled) {
  if (outline) outline->SetEnabled(enabled);
}

void HeroActionController::PlayStage(HeroActionType stage) {
  if (!animator) return;
  // The stage follows the jump, or a stage set earlier would pull the machine back at its next
  // step (a unit's rig photographed after a fight).
  SetStage(stage);
  animator->Play(HeroActionTypeName(stage));
}

bool HeroActionController::ChangeLevel(std::int32_t level, bool withScale) {
  if (level > MaxLevel()) {
    engine::Log::Info("Max level");
    return false;
  }
  if (level < 0) {
    // Would index before the first piece; refused like a level too high.
    engine::Log::Error("Hero rig \"{}\": rig level {} is below 0; nothing changed", name(), level);
    return false;
  }
  for (engine::GameObject* child : gameObject().children()) {
    if (child->name() != "root") child->SetActive(false);  // the skeleton stays
  }
  for (engine::GameObject* weaponRoot : arrWeaponRoot) {
    if (!weaponRoot) continue;
    for (engine::GameObject* weapon : weaponRoot->children()) weapon->SetActive(false);
  }
  for (HeroObjectPerLevel& group : arrLevelObj) {
    if (group.items.empty()) continue;
    const std::size_t pick = std::min(static_cast<std::size_t>(level), group.items.size() - 1);
    if (engine::GameObject* piece = group.Piece(pick)) piece->SetActive(true);
  }
  // Binding the skeleton walks the rig: done as the unit takes its level, ahead of the fight,
  // rather than in the rig's first animation step.
  if (animator) animator->BindNow();
  if (withScale) {
    const float scale =
        BASE_SCALE + SCALE_PER_LEVEL * static_cast<float>(std::min(level, MAX_SCALE_LEVEL));
    transform().SetLocalScale(engine::Vector3(scale));
  }
  return true;
}

bool HeroActionController::EventCounts() const {
  // A stale event from a hidden rig, or one that lands after the target fell, must not hit.
  return gameObject().activeInHierarchy() && monster && monster->TargetOK();
}

void HeroActionController::OnAttack() {
  if (!EventCounts()) return;
  if (!IsMelee()) engine::SoundManager::PlayOneShot(attackSound, 1);
  monster->OnAttack();
}

void HeroActionController::OnSkill() {
  if (!EventCounts()) return;
  if (!IsMelee()) engine::SoundManager::PlayOneShot(skillSound, 1);
  monster->OnSkill();
}

void HeroActionController::OnAnimationEvent(const std::string& eventName) {
  if (eventName == "OnAttack") {
    OnAttack();
  } else if (eventName == "OnSkill") {
    OnSkill();
  }
}
