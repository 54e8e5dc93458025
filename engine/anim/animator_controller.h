// An animation state machine as immutable, shared data: parameters, states with their clips and
// hooks, transitions with conditions, and the default state. Made by AnimatorControllerBuilder
// (code) or AnimatorControllerLoader (JSON); animators keep only their own small context.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/state_machine_behaviour.h"

namespace engine {

enum class AnimatorParameterType { Int, Bool, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Int;
  float defaultValue = 0;  // ints and bools (0 / 1) too
};

enum class AnimatorConditionMode {
  If,        // bool or trigger is set
  IfNot,     // bool is not set
  Greater,   // int or float > threshold
  Less,      // int or float < threshold
  Equals,    // int == threshold
  NotEqual,  // int != threshold
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = -1;  // index into parameters; -1 (unknown) never holds
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  AnimationClipPtr clip;  // may be null: the state then holds the rest pose and has length 0
  float speed = 1;
  std::optional<bool> loop;  // overrides the clip's own loop flag
  std::vector<StateMachineBehaviourFactory> behaviours;

  bool Loops() const { return loop ? *loop : (clip && clip->loop); }
  float Length() const { return clip ? clip->length : 0.0f; }
};

struct AnimatorTransition {
  static constexpr int ANY_STATE = -1;
  int from = ANY_STATE;  // state index, or ANY_STATE
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // When set, the transition waits until the source state's normalized time (elapsed / length,
  // counting loops) reaches it.
  std::optional<float> exitTime;
  float duration = 0.1f;             // cross-fade seconds
  bool canTransitionToSelf = false;  // for any-state transitions
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  // Any-state transitions first, then the rest, each group in the order they were added: the
  // first that holds is taken.
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  // -1 when there is none of that name.
  int FindState(const std::string& stateName) const;
  int FindParameter(const std::string& parameterName) const;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
