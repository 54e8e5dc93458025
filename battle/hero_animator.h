// The hero rigs' state machine, made in code from a kind's clip set: one int parameter "stage"
// holding a HeroActionType, the six states named after its values (Idle the default), and an
// any-state transition to each of the other five when "stage" takes its value. The models only
// supply the clips.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/animation_clip_library.h"
#include "engine/anim/animator_controller.h"

class HeroAnimator {
 public:
  struct ClipSet {
    engine::AnimationClipPtr idle, move, attack, skill, victory, die;

    // The clips "<prefix>_idle", "<prefix>_move", ... of the library; each missing one is logged
    // and its state holds the rest pose.
    static ClipSet FromLibrary(const engine::AnimationClipLibrary& library,
                               const std::string& prefix);
  };

  static constexpr const char* STAGE_PARAMETER = "stage";
  static constexpr float FADE_SECONDS = 0.1f;

  // Idle, Move, Attack and Victory loop, whatever the clip says: the attack clip raises its
  // "OnAttack" on every swing while the stage stays at Attack. Skill and Die play once and hold;
  // after "OnSkill" the unit itself sets the stage back to Attack or Move.
  static std::shared_ptr<const engine::AnimatorController> MakeController(
      const ClipSet& clips, const std::string& name = "hero");

  // Lets state machine files name the rig hooks BoolOperator1, BoolOperator2 and ResetTimer; call
  // once before loading one.
  static void RegisterStateHooks();
};
