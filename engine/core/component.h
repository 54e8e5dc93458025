// The base of every behaviour attached to a scene object. The world calls the lifecycle handlers;
// a component runs frame tasks it owns, and they stop when it is deactivated or destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  template <typename T>
  T* GetComponent() const;

  // Runs the task's first step at once, then resumes it from the frame loop until it ends, is
  // stopped, or this component is deactivated or destroyed. On an inactive host nothing runs and
  // the returned handle is empty.
  TaskHandle StartCoroutine(Task task);
  // Stopping an ended task, an empty handle, or a task of another host does nothing.
  void StopCoroutine(TaskHandle handle);
  void StopAllCoroutines();

  bool isAwake() const { return awake_; }
  bool isStarted() const { return started_; }

  // Called by the engine's systems, not by game code.
  // A trigger volume of this object began to touch one of the other object (fixed ticks).
  virtual void OnTriggerEnter(GameObject& other) { (void)other; }
  // An event placed in a clip playing on this object's animator, delivered by its name.
  virtual void OnAnimationEvent(const std::string& eventName) { (void)eventName; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // True for a type whose destructor only gives memory back: destroyed, it may be freed over the
  // frames after its teardown even when it woke. A subclass whose destructor does more says no.
  virtual bool FreeingCanWait() const { return false; }

 private:
  friend class World;
  friend class GameObject;
  friend class TaskScheduler;

  // Whether T, or a class between it and Component, declares the handler. A declaration out of
  // this class's sight (protected or private in a derived class) counts as one, so any error is
  // towards visiting.
  template <typename T>
  static constexpr bool DeclaresUpdate() {
    if constexpr (requires { &T::Update; })
      return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    return true;
  }
  template <typename T>
  static constexpr bool DeclaresFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
      return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    return true;
  }

  GameObject* owner_ = nullptr;
  // Most components (mesh nodes) have no per-frame handler; the world visits only the others.
  bool hasUpdate_ = true;
  bool hasFixedUpdate_ = true;
  bool startable_ = false;      // in the world's list of those whose Start is due now
  std::uint64_t startKey_ = 0;  // place among those waiting for Start; 0 when not waiting
  std::size_t listIndex_ = 0;   // place in the world's creation-order list
  bool awake_ = false;
  bool enabled_ = false;  // OnEnable delivered and no OnDisable since
  bool started_ = false;
  bool destroyed_ = false;
  int runningTasks_ = 0;
};

}  // namespace engine

// Component's templates need the whole GameObject.
#include "engine/core/game_object.h"
