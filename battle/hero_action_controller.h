// The hero rig: drives the "stage" parameter of the model's state machine, shows the pieces of a
// rig level (armour, weapons) and its scale, plays the attack and skill sounds and passes the
// attack and skill events of its clips back to its unit. Also dresses the display heroes of the
// menus, which have no unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/action_controller.h"
#include "battle/hero_action_type.h"
#include "battle/hero_object_per_level.h"
#include "engine/audio/audio_clip.h"

namespace engine {
class Animator;
class GameObject;
class Outline;
}  // namespace engine

class HeroActionController : public ActionController {
 public:
  static constexpr float BASE_SCALE = 0.55f;
  static constexpr float SCALE_PER_LEVEL = 0.08f;
  // The scale stops growing here.
  static constexpr std::int32_t MAX_SCALE_LEVEL = 8;

  // Pieces must be direct children of the rig's object or of a weapon root: only those are hidden
  // again when another level is applied. A group may make its pieces when first shown.
  std::vector<HeroObjectPerLevel> arrLevelObj;
  std::vector<engine::GameObject*> arrWeaponRoot;  // their direct children are the weapons
  engine::AudioClipPtr attackSound;
  engine::AudioClipPtr skillSound;
  // Found on the rig's own object at wake-up.
  engine::Animator* animator = nullptr;
  engine::Outline* outline = nullptr;

  // The highest rig level this rig can show: the largest item count of a group, minus one; -1
  // for a rig without groups (a content error, logged at wake-up).
  std::int32_t MaxLevel() const;

  void Move(float speed) override;
  void Attack() override;
  void Skill() override;
  void Die() override;
  void Victory() override;
  void SetOutline(bool enabled) override;
  bool ChangeLevel(std::int32_t level) override { return ChangeLevel(level, true); }
  bool ChangeLevel(std::int32_t level, bool withScale);
  // Straight to the state of that stage, without a transition (the menu display); "stage" takes
  // the value too, so the machine stays there.
  void PlayStage(HeroActionType stage);

  // The attack and skill events of the clips; dropped for a hidden rig or a target that is gone.
  void OnAttack();
  void OnSkill();
  void OnAnimationEvent(const std::string& eventName) override;

 protected:
  void Awake() override;

 private:
  void SetStage(HeroActionType stage);
  bool IsMelee() const;
  bool EventCounts() const;
};
