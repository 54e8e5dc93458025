// Builds an AnimatorController in code, by names. Mistakes (a transition to an unknown state, a
// condition on an unknown parameter, a duplicate name) are logged with the controller's name and
// left out, so a content error never stops the game.
//
//   AnimatorControllerBuilder b("hero");
//   b.AddParameter("stage", AnimatorParameterType::Int);
//   b.AddState("Idle", idleClip).Loop(true);
//   b.AddAnyStateTransition("Attack").When("stage", AnimatorConditionMode::Equals, 2);
//   AnimatorControllerPtr controller = b.Build();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

class AnimatorControllerBuilder {
 public:
  explicit AnimatorControllerBuilder(std::string controllerName);

  class StateBuilder {
   public:
    StateBuilder& Speed(float speed);
    StateBuilder& Loop(bool loop);
    StateBuilder& AddBehaviour(StateMachineBehaviourFactory factory);
    template <typename T, typename... Args>
    StateBuilder& AddBehaviour(Args... args) {
      return AddBehaviour([=] { return std::unique_ptr<StateMachineBehaviour>(new T(args...)); });
    }

   private:
    friend class AnimatorControllerBuilder;
    StateBuilder(AnimatorControllerBuilder& owner, int index) : owner_(owner), index_(index) {}
    AnimatorControllerBuilder& owner_;
    int index_;
  };

  class TransitionBuilder {
   public:
    TransitionBuilder& When(const std::string& parameter, AnimatorConditionMode mode,
                            float threshold = 0);
    TransitionBuilder& ExitTime(float normalizedTime);
    TransitionBuilder& Duration(float seconds);
    TransitionBuilder& CanTransitionToSelf(bool allowed);

   private:
    friend class AnimatorControllerBuilder;
    TransitionBuilder(AnimatorControllerBuilder& owner, int index) : owner_(owner), index_(index) {}
    AnimatorControllerBuilder& owner_;
    int index_;
  };

  // defaultValue: the int, float, or 0 / 1 of a bool.
  AnimatorControllerBuilder& AddParameter(const std::string& name, AnimatorParameterType type,
                                          float defaultValue = 0);
  // The first state added is the default one unless SetDefaultState names another.
  StateBuilder AddState(const std::string& name, AnimationClipPtr clip);
  AnimatorControllerBuilder& SetDefaultState(const std::string& name);
  TransitionBuilder AddTransition(const std::string& from, const std::string& to);
  TransitionBuilder AddAnyStateTransition(const std::string& to);

  // Resolves the names; the builder may be used again afterwards.
  AnimatorControllerPtr Build() const;

 private:
  struct PendingCondition {
    std::string parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct PendingTransition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<PendingCondition> conditions;
    AnimatorTransition settings;
  };

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<PendingTransition> transitions_;
  std::string defaultState_;
};

}  // namespace engine
