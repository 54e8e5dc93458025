// A state hook that holds a bool parameter at `status` while its state plays, and keeps the
// "combo" and "roll" triggers from piling up meanwhile.
#pragma once

#include <string>

#include "engine/anim/state_machine_behaviour.h"

class BoolOperator1 : public engine::StateMachineBehaviour {
 public:
  std::string boolName;
  bool status = false;

  BoolOperator1() = default;
  BoolOperator1(std::string boolName, bool status)
      : boolName(std::move(boolName)), status(status) {}

  void OnStateUpdate(engine::Animator& animator, float deltaTime) override;

  // Lets state machine files name the hook ({"type": "BoolOperator1", "boolName", "status"}).
  static void Register();
};
