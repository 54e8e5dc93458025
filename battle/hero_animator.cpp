#include "battle/hero_animator.h"

#include "battle/bool_operator1.h"
#include "battle/bool_operator2.h"
#include "battle/hero_action_type.h"
#include "battle/reset_timer.h"
#include "engine/anim/animator_controller_builder.h"

namespace {

// The machine state that shows one stage: its name, the clip of the set it plays (found under
// the prefix plus the suffix) and whether that clip loops.
struct StateOfStage {
  HeroActionType stage;
  const char* name;
  engine::AnimationClipPtr HeroAnimator::ClipSet::*clip;
  const char* suffix;
  bool loop;
};

constexpr StateOfStage STATES[] = {
    {HeroActionType::Idle, "Idle", &HeroAnimator::ClipSet::idle, "_idle", true},
    {HeroActionType::Move, "Move", &HeroAnimator::ClipSet::move, "_move", true},
    {HeroActionType::Attack, "Attack", &HeroAnimator::ClipSet::attack, "_attack", true},
    {HeroActionType::Skill, "Skill", &HeroAnimator::ClipSet::skill, "_skill", false},
    {HeroActionType::Victory, "Victory", &HeroAnimator::ClipSet::victory, "_victory", true},
    {HeroActionType::Die, "Die", &HeroAnimator::ClipSet::die, "_die", false},
};

}  // namespace

HeroAnimator::ClipSet HeroAnimator::ClipSet::FromLibrary(
    const engine::AnimationClipLibrary& library, const std::string& prefix) {
  ClipSet set;
  for (const StateOfStage& s : STATES) {
    set.*(s.clip) = library.FindOrLog(
        prefix + s.suffix, std::string("the hero state \"") + s.name + "\" of \"" + prefix + "\"");
  }
  return set;
}

std::shared_ptr<const engine::AnimatorController> HeroAnimator::MakeController(
    const ClipSet& clips, const std::string& name) {
  using engine::AnimatorConditionMode;
  engine::AnimatorControllerBuilder b(name);
  b.AddParameter(STAGE_PARAMETER, engine::AnimatorParameterType::Int,
                 static_cast<float>(HeroActionType::Idle));
  for (const StateOfStage& s : STATES) b.AddState(s.name, clips.*(s.clip)).Loop(s.loop);
  b.SetDefaultState(HeroActionTypeName(HeroActionType::Idle));
  for (const StateOfStage& s : STATES) {
    // Nothing sets the stage back to Idle: a rig idles only because the machine begins there.
    if (s.stage == HeroActionType::Idle) continue;
    b.AddAnyStateTransition(s.name)
        .When(STAGE_PARAMETER, AnimatorConditionMode::Equals, static_cast<float>(s.stage))
        .Duration(FADE_SECONDS);
  }
  return b.Build();
}

void HeroAnimator::RegisterStateHooks() {
  BoolOperator1::Register();
  BoolOperator2::Register();
  ResetTimer::Register();
}
