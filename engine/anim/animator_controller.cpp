/*
 * Turns state and parameter names into list indices by a linear scan on the exact name; should a
 * name repeat, the lowest index wins.
 */
#include "engine/anim/animator_controller.h"

namespace engine {

int AnimatorController::FindState(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
