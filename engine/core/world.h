// The running scene: owns every object, component, frame task and tween, and advances them one
// frame at a time. Tests step Frame() on a virtual clock; the app host calls it with real time.
// The newest live world is current (the one before it becomes current again when it ends); the free
// functions below act on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "engine/core/task.h"

namespace engine {

class TaskScheduler;
class TweenManager;

class World {
 public:
  // Becomes the current world and resets the clock and input.
  World();
  // Destroys every object (OnDisable, OnDestroy) and stops every task and tween.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  // One frame; the order of its phases is written down once, in this function.
  void Frame(double realDeltaSeconds);
  std::uint64_t frameCount() const { return frameCount_; }
  bool inFrame() const { return inFrame_; }

  GameObject* CreateGameObject(std::string name, GameObject* parent);
  GameObject* Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent);
  // Taken out at the end of the frame (with a delay: the end of the frame in which that much scaled
  // time has passed), together with the children.
  void Destroy(GameObject* object, double delaySeconds = 0);
  void DontDestroyOnLoad(GameObject* object);
  // Destroys every root not kept by DontDestroyOnLoad and builds the new scene's roots in a build
  // scope. Called during a frame, it happens at the end of that frame.
  void LoadScene(std::function<void()> build);

  const std::vector<GameObject*>& roots() const { return roots_; }

  // Engine modules that run in a fixed slot of the frame (trigger volumes, animation) register here
  // instead of changing the frame's order.
  enum class Phase {
    FixedTickContacts,  // each fixed tick, after FixedUpdate, before tasks waiting for the tick
    Animation,          // each frame, after the tweens
  };
  void AddSystem(Phase phase, std::function<void()> run);

  // The first component of type T, in creation order, whose object is active in the hierarchy and
  // not being destroyed.
  template <typename T>
  T* FindObjectOfType() const {
    for (Component* c : components_) {
      if (!c || !Findable(*c)) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (Component* c : components_) {
      if (!c || !Findable(*c)) continue;
      if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    }
    return found;
  }

  TaskScheduler& tasks() { return *tasks_; }
  TweenManager& tweens() { return *tweens_; }

  // While a build scope is open, new components wait to be woken until the outermost scope closes,
  // so a builder can fill their fields before Awake reads them.
  class BuildScope {
   public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
  };

 private:
  friend class GameObject;
  friend class Component;

  struct DelayedDestroy {
    ObjectId object;
    double dueTime;
  };

  static bool Findable(const Component& c);

  // Frame phases.
  void BeginFrame(double realDeltaSeconds);
  void ProcessInput();
  void RunFixedTicks();
  void RunStarts();
  void RunUpdates();
  void RunSystems(const std::vector<std::function<void()>>& systems, const char* what);
  void FlushDestruction();

  void Register(GameObject* object, GameObject* parent);
  void AttachComponent(GameObject& object, std::unique_ptr<Component> component);
  void Wake(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void OnHierarchyActiveChanged(GameObject& object);
  void UpdateDestroyingMark(GameObject& object);
  // Without handlers, it only marks the tree destroyed and stops its tasks.
  void DestroyNow(GameObject& object, bool runHandlers = true);
  std::vector<Component*> MarkDestroyed(GameObject& object);
  static bool HasLiveParts(const GameObject& object);
  void CompactLists();
  void DoLoadScene();
  std::vector<GameObject*>& SiblingsOf(GameObject& object);

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once destroyed
  std::vector<Component*> components_;                // creation order; null once destroyed
  std::vector<GameObject*> roots_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingWake_;
  std::vector<DelayedDestroy> destroyQueue_;
  std::function<void()> sceneToLoad_;
  std::vector<std::function<void()>> contactSystems_;
  std::vector<std::function<void()>> animationSystems_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<TweenManager> tweens_;
  World* previous_ = nullptr;
  std::uint64_t frameCount_ = 0;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  bool listsDirty_ = false;
};

inline GameObject* Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr) {
  return World::Current().Instantiate(objectTemplate, parent);
}
inline void Destroy(GameObject* object, double delaySeconds = 0) {
  World::Current().Destroy(object, delaySeconds);
}
inline void DontDestroyOnLoad(GameObject* object) {
  World::Current().DontDestroyOnLoad(object);
}
template <typename T>
T* FindObjectOfType() {
  return World::Current().FindObjectOfType<T>();
}
template <typename T>
std::vector<T*> FindObjectsOfType() {
  return World::Current().FindObjectsOfType<T>();
}

}  // namespace engine
