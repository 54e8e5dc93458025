/*
 * Forces a configured bool on the animator at each update of its state, then clears two triggers
 * the rig may or may not have.
 */
#include "battle/bool_operator1.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller_loader.h"

namespace {

void ResetIfPresent(engine::Animator& animator, const char* trigger) {
  // Not every rig's state machine has these triggers; resetting a missing one is no error.
  if (animator.HasParameter(trigger, engine::AnimatorParameterType::Trigger)) {
    animator.ResetTrigger(trigger);
  }
}

}  // namespace

void BoolOperator1::OnStateUpdate(engine::Animator& animator, float deltaTime) {
  (void)deltaTime;
  animator.SetBool(boolName, status);
  ResetIfPresent(animator, "combo");
  ResetIfPresent(animator, "roll");
}

void BoolOperator1::Register() {
  engine::AnimatorControllerLoader::RegisterBehaviour(
      "BoolOperator1", [](const nlohmann::json& fields) {
        // A missing boolName throws here, when the fields are read, whereas a missing status falls
        // back to false.
        const std::string name = fields.at("boolName").get<std::string>();
        const bool status = fields.value("status", false);
        // Captures copies, since the factory can run after the fields are gone.
        return engine::StateMachineBehaviourFactory(
            [name, status] { return std::make_unique<BoolOperator1>(name, status); });
      });
}
