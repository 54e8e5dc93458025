// The base of every behaviour attached to a scene object. The world calls the lifecycle handlers;
// a component runs frame tasks it owns, and they stop when it is deactivated or destroyed.
#pragma once

#include <string>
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

 private:
  friend class World;
  friend class GameObject;
  friend class TaskScheduler;

  GameObject* owner_ = nullptr;
  bool awake_ = false;
  bool enabled_ = false;  // OnEnable delivered and no OnDisable since
  bool started_ = false;
  bool destroyed_ = false;
  int runningTasks_ = 0;
};

}  // namespace engine

// Component's templates need the whole GameObject.
#include "engine/core/game_object.h"
