// A state hook that counts the seconds its state has played into a float parameter, and sets it
// back to 0 when the state is left, so each visit counts from 0.
#pragma once

#include <string>

#include "engine/anim/state_machine_behaviour.h"

class ResetTimer : public engine::StateMachineBehaviour {
 public:
  std::string timerName;

  ResetTimer() = default;
  explicit ResetTimer(std::string timerName) : timerName(std::move(timerName)) {}

  void OnStateUpdate(engine::Animator& animator, float deltaTime) override;
  void OnStateExit(engine::Animator& animator) override;

  // {"type": "ResetTimer", "timerName"} in state machine files.
  static void Register();

 private:
  float time = 0;
};
