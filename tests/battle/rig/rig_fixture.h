// A hero rig built like the unit templates build theirs: an object with a HeroActionController,
// an Animator running the hero state machine and an Outline; a skeleton under "root" with a hand
// that is a weapon root; level groups of helmets and armour (direct children of the rig) and
// swords (children of the hand).
#pragma once

#include <string>
#include <vector>

#include "battle/hero_action_controller.h"
#include "battle/hero_animator.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/fx/outline.h"

namespace rig_testing {

inline engine::AnimationClipPtr Clip(const std::string& name, float length, bool loop,
                                     std::vector<engine::AnimationEvent> events = {}) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  clip->events = std::move(events);
  // The arm swings: the pose written to the skeleton is visible in the tests.
  clip->tracks.push_back({"arm", {{0, {0, 0, 0}}, {length, {0, length, 0}}}, {}, {}});
  clip->Normalize();
  return clip;
}

// Attack 0.5 s with its blow at 0.2 s; skill 0.6 s with its cast at 0.3 s. The attack clip is
// marked as not looping: the hero state machine loops it anyway.
inline HeroAnimator::ClipSet TestClips() {
  HeroAnimator::ClipSet set;
  set.idle = Clip("t_idle", 1, true);
  set.move = Clip("t_move", 0.8f, true);
  set.attack = Clip("t_attack", 0.5f, false, {{0.2f, "OnAttack"}});
  set.skill = Clip("t_skill", 0.6f, false, {{0.3f, "OnSkill"}});
  set.victory = Clip("t_victory", 1, true);
  set.die = Clip("t_die", 0.7f, false);
  return set;
}

struct Rig {
  engine::GameObject* node = nullptr;
  HeroActionController* controller = nullptr;
  engine::GameObject* root = nullptr;
  engine::GameObject* arm = nullptr;
  engine::GameObject* hand = nullptr;
  engine::GameObject* stray = nullptr;  // a direct child that is no level piece
  std::vector<engine::GameObject*> helmets, armour, swords;
};

// Groups of `helmets`, `armour` and `swords` items; parent may be null.
inline Rig BuildRig(engine::GameObject* parent, int helmets = 7, int armour = 7, int swords = 3) {
  Rig rig;
  engine::ObjectTemplate t{
      "Warrior", [&](engine::GameObject& node) {
        rig.node = &node;
        rig.root = engine::GameObject::Create("root", &node);
        rig.arm = engine::GameObject::Create("arm", rig.root);
        rig.hand = engine::GameObject::Create("hand", rig.arm);
        rig.stray = engine::GameObject::Create("stray", &node);
        auto* animator = node.AddComponent<engine::Animator>();
        animator->controller = HeroAnimator::MakeController(TestClips());
        node.AddComponent<engine::Outline>();
        auto* c = node.AddComponent<HeroActionController>();
        HeroObjectPerLevel h, a, s;
        for (int i = 0; i < helmets; ++i) {
          rig.helmets.push_back(engine::GameObject::Create("helmet" + std::to_string(i), &node));
          h.items.push_back(rig.helmets.back());
        }
        for (int i = 0; i < armour; ++i) {
          rig.armour.push_back(engine::GameObject::Create("armour" + std::to_string(i), &node));
          a.items.push_back(rig.armour.back());
        }
        for (int i = 0; i < swords; ++i) {
          rig.swords.push_back(engine::GameObject::Create("sword" + std::to_string(i), rig.hand));
          s.items.push_back(rig.swords.back());
        }
        c->arrLevelObj = {h, a, s};
        c->arrWeaponRoot = {rig.hand};
        rig.controller = c;
      }};
  engine::Instantiate(t, parent);
  return rig;
}

// The names of the pieces shown, in the rig's child order, then the hand's.
inline std::vector<std::string> Shown(const Rig& rig) {
  std::vector<std::string> shown;
  for (engine::GameObject* child : rig.node->children()) {
    if (child->activeSelf()) shown.push_back(child->name());
  }
  for (engine::GameObject* weapon : rig.hand->children()) {
    if (weapon->activeSelf()) shown.push_back(weapon->name());
  }
  return shown;
}

}  // namespace rig_testing
