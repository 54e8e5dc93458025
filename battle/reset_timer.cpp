/*
 * Mirrors a running total into the named animator parameter on each update, and zeroes both on
 * exit.
 */
#include "battle/reset_timer.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller_loader.h"

void ResetTimer::OnStateUpdate(engine::Animator& animator, float deltaTime) {
  time += deltaTime;
  animator.SetFloat(timerName, time);
}

void ResetTimer::OnStateExit(engine::Animator& animator) {
  time = 0;
  animator.SetFloat(timerName, 0);
}

void ResetTimer::Register() {
  engine::AnimatorControllerLoader::RegisterBehaviour(
      "ResetTimer", [](const nlohmann::json& fields) {
        // A missing field throws here, before a factory exists; each factory keeps its own copy of
        // the name.
        const std::string name = fields.at("timerName").get<std::string>();
        return engine::StateMachineBehaviourFactory(
            [name] { return std::make_unique<ResetTimer>(name); });
      });
}
