/*
 * Collects parameters, states and transitions, then turns them into one shared AnimatorController
 * in Build. The chained state and transition calls write through an index into the owner's lists,
 * so they stay valid when a list grows but need the builder to be alive. Transitions keep names
 * until Build, so one may be added before the states and parameters it mentions; duplicate
 * parameters and states are refused as they are added. Build copies the lists and leaves the
 * builder unchanged.
 */
#include "engine/anim/animator_controller_builder.h"

#include <cmath>

#include "engine/platform/log.h"

namespace engine {

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string controllerName)
    : name_(std::move(controllerName)) {}

AnimatorControllerBuilder::StateBuilder& AnimatorControllerBuilder::StateBuilder::Speed(
    float speed) {
  // Index -1 marks a state refused as a duplicate: its chained settings are dropped, so they
  // cannot alter the state kept under that name. A NaN or infinite speed becomes 1.
  if (index_ >= 0) owner_.states_[index_].speed = std::isfinite(speed) ? speed : 1.0f;
  return *this;
}

AnimatorControllerBuilder::StateBuilder& AnimatorControllerBuilder::StateBuilder::Loop(bool loop) {
  if (index_ >= 0) owner_.states_[index_].loop = loop;
  return *this;
}

AnimatorControllerBuilder::StateBuilder& AnimatorControllerBuilder::StateBuilder::AddBehaviour(
    StateMachineBehaviourFactory factory) {
  if (index_ >= 0 && factory) owner_.states_[index_].behaviours.push_back(std::move(factory));
  return *this;
}

AnimatorControllerBuilder::TransitionBuilder& AnimatorControllerBuilder::TransitionBuilder::When(
    const std::string& parameter, AnimatorConditionMode mode, float threshold) {
  // Kept by name, since the parameter may not exist yet; repeated calls add conditions rather than
  // replace the last one.
  owner_.transitions_[index_].conditions.push_back({parameter, mode, threshold});
  return *this;
}

AnimatorControllerBuilder::TransitionBuilder&
AnimatorControllerBuilder::TransitionBuilder::ExitTime(float normalizedTime) {
  owner_.transitions_[index_].settings.exitTime = normalizedTime;
  return *this;
}

AnimatorControllerBuilder::TransitionBuilder&
AnimatorControllerBuilder::TransitionBuilder::Duration(float seconds) {
  // NaN, infinite, zero and negative durations all become 0; the comparison alone would let
  // infinity through.
  owner_.transitions_[index_].settings.duration =
      std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
  return *this;
}

AnimatorControllerBuilder::TransitionBuilder&
AnimatorControllerBuilder::TransitionBuilder::CanTransitionToSelf(bool allowed) {
  owner_.transitions_[index_].settings.canTransitionToSelf = allowed;
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddParameter(const std::string& name,
                                                                   AnimatorParameterType type,
                                                                   float defaultValue) {
  for (const AnimatorParameter& p : parameters_) {
    if (p.name == name) {
      Log::Error("Animator controller \"{}\": parameter \"{}\" added twice; the first kept", name_,
                 name);
      return *this;
    }
  }
  // Brings the default to the form its type uses: a trigger starts unset, a bool given as 5
  // becomes 1, an int given as 2.5 becomes 3. The finite check comes after the rounding, so an
  // infinite int or float ends as 0.
  if (type == AnimatorParameterType::Trigger) defaultValue = 0;
  if (type == AnimatorParameterType::Bool) defaultValue = defaultValue != 0 ? 1.0f : 0.0f;
  if (type == AnimatorParameterType::Int) defaultValue = std::round(defaultValue);
  parameters_.push_back({name, type, std::isfinite(defaultValue) ? defaultValue : 0.0f});
  return *this;
}

AnimatorControllerBuilder::StateBuilder AnimatorControllerBuilder::AddState(const std::string& name,
                                                                            AnimationClipPtr clip) {
  for (const AnimatorState& s : states_) {
    if (s.name == name) {
      Log::Error("Animator controller \"{}\": state \"{}\" added twice; the first kept", name_,
                 name);
      // The caller still gets a builder to chain on, but one whose calls change nothing.
      return StateBuilder(*this, -1);
    }
  }
  AnimatorState state;
  state.name = name;
  state.clip = std::move(clip);
  states_.push_back(std::move(state));
  return StateBuilder(*this, static_cast<int>(states_.size()) - 1);
}

AnimatorControllerBuilder& AnimatorControllerBuilder::SetDefaultState(const std::string& name) {
  defaultState_ = name;
  return *this;
}

AnimatorControllerBuilder::TransitionBuilder AnimatorControllerBuilder::AddTransition(
    const std::string& from, const std::string& to) {
  PendingTransition t;
  t.from = from;
  t.to = to;
  transitions_.push_back(std::move(t));
  return TransitionBuilder(*this, static_cast<int>(transitions_.size()) - 1);
}

AnimatorControllerBuilder::TransitionBuilder AnimatorControllerBuilder::AddAnyStateTransition(
    const std::string& to) {
  // The empty source name stands for any state and stays in the pending entry until Build reads
  // it.
  return AddTransition("", to);
}

AnimatorControllerPtr AnimatorControllerBuilder::Build() const {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = name_;
  controller->parameters = parameters_;
  controller->states = states_;
  if (controller->states.empty()) {
    Log::Error("Animator controller \"{}\" has no states; its animators stay still", name_);
  }
  // With no name set, defaultState keeps its initial 0, the first state added.
  if (!defaultState_.empty()) {
    const int d = controller->FindState(defaultState_);
    if (d < 0) {
      Log::Error("Animator controller \"{}\": default state \"{}\" not found; the first is used",
                 name_, defaultState_);
    }
    controller->defaultState = d < 0 ? 0 : d;
  }

  // Two lists put any-state transitions ahead of the rest while each group keeps its order: Idle
  // to Run, any to Hit, Run to Idle become any to Hit, Idle to Run, Run to Idle. The first that
  // holds is taken, so this order decides between several that hold at once.
  std::vector<AnimatorTransition> fromAny, fromState;
  for (const PendingTransition& p : transitions_) {
    const std::string label =
        (p.from.empty() ? std::string("any state") : "\"" + p.from + "\"") + " -> \"" + p.to + "\"";
    AnimatorTransition t = p.settings;
    t.to = controller->FindState(p.to);
    t.from = p.from.empty() ? AnimatorTransition::ANY_STATE : controller->FindState(p.from);
    // FindState gives -1 for a missing name, the same value as ANY_STATE. Without the test on
    // p.from, a transition from a misspelt state would turn into one from any state.
    if (t.to < 0 || (!p.from.empty() && t.from < 0)) {
      Log::Error("Animator controller \"{}\": transition {} names a missing state; left out", name_,
                 label);
      continue;
    }
    for (const PendingCondition& c : p.conditions) {
      AnimatorCondition condition{c.mode, controller->FindParameter(c.parameter), c.threshold};
      if (condition.parameter < 0) {
        // Kept, and never holding: a transition that was meant to wait must not fire at once.
        Log::Error(
            "Animator controller \"{}\": transition {} tests the missing parameter \"{}\"; it "
            "never "
            "fires",
            name_, label, c.parameter);
      }
      t.conditions.push_back(condition);
    }
    if (t.conditions.empty() && !t.exitTime) {
      Log::Warning(
          "Animator controller \"{}\": transition {} has neither conditions nor an exit time; it "
          "fires at once",
          name_, label);
    }
    (t.from == AnimatorTransition::ANY_STATE ? fromAny : fromState).push_back(std::move(t));
  }
  controller->transitions = std::move(fromAny);
  controller->transitions.insert(controller->transitions.end(), fromState.begin(), fromState.end());
  return controller;
}

}  // namespace engine
