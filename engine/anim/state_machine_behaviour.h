// A hook attached to a state of an animator controller. Each animator makes its own instances
// (hooks hold state), through the factories of the controller's states.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class Animator;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  // The state became current (by a transition, Play, or as the default state).
  virtual void OnStateEnter(Animator& animator) { (void)animator; }
  // Each animation step while the state is current; deltaTime is the animator's step.
  virtual void OnStateUpdate(Animator& animator, float deltaTime) {
    (void)animator;
    (void)deltaTime;
  }
  // The state stopped being current.
  virtual void OnStateExit(Animator& animator) { (void)animator; }
};

using StateMachineBehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

}  // namespace engine
