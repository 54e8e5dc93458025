/*
 * Writes the negation of a configured flag to an animator bool on entry and again on each update,
 * and registers a factory that builds such hooks from file fields.
 */
#include "battle/bool_operator2.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller_loader.h"

void BoolOperator2::OnStateEnter(engine::Animator& animator) {
  // With status left at its default of false, the parameter becomes true.
  animator.SetBool(boolName, !status);
}

void BoolOperator2::OnStateUpdate(engine::Animator& animator, float deltaTime) {
  (void)deltaTime;
  animator.SetBool(boolName, !status);
}

void BoolOperator2::Register() {
  engine::AnimatorControllerLoader::RegisterBehaviour(
      "BoolOperator2", [](const nlohmann::json& fields) {
        const std::string name = fields.at("boolName").get<std::string>();
        const bool status = fields.value("status", false);
        return engine::StateMachineBehaviourFactory(
            [name, status] { return std::make_unique<BoolOperator2>(name, status); });
      });
}
