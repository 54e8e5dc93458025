// A state hook that holds a bool parameter at the opposite of `status` from the moment its state
// is entered and on every tick of it.
#pragma once

#include <string>

#include "engine/anim/state_machine_behaviour.h"

class BoolOperator2 : public engine::StateMachineBehaviour {
 public:
  std::string boolName;
  bool status = false;

  BoolOperator2() = default;
  BoolOperator2(std::string boolName, bool status)
      : boolName(std::move(boolName)), status(status) {}

  void OnStateEnter(engine::Animator& animator) override;
  void OnStateUpdate(engine::Animator& animator, float deltaTime) override;

  // {"type": "BoolOperator2", "boolName", "status"} in state machine files.
  static void Register();
};
