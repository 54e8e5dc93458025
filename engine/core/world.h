// The running scene: owns every object, component, frame task and tween, and advances them one
// frame at a time. Tests step Frame() on a virtual clock; the app host calls it with real time.
// The newest live world is current (the one before it becomes current again when it ends); the free
// functions below act on it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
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
  // Passes of the frame's phases since the start: one a frame, more at a whole time scale. Tasks
  // and tweens count "the next frame" in passes, so a pass at scale 2 is a frame at scale 1.
  std::uint64_t passCount() const { return passCount_; }
  bool inFrame() const { return inFrame_; }
  // True while the world destroys what it holds on its way out (handlers run then can tell).
  bool closing() const { return closing_; }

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

  // The world's one system of type T (effects, trigger contacts, animation), made on first use from
  // the world (a constructor taking World&, else the default one) and owned by the world. A system
  // made here usually registers its run with AddSystem from its constructor.
  // Order of their end, inside ~World: every object is destroyed first (their OnDisable and
  // OnDestroy still find the systems), the tweens and tasks are stopped, the runs registered with
  // AddSystem are dropped, and then the systems are destroyed newest first, before the world frees
  // its objects. A world made later, even at the same address, starts with none.
  template <typename T>
  T& System() {
    const std::size_t index = SystemIndex<T>();
    if (index >= systems_.size()) systems_.resize(index + 1);
    if (!systems_[index]) {
      systems_[index] = std::make_unique<SystemHolder<T>>(*this);
      systemOrder_.push_back(index);
    }
    return static_cast<SystemHolder<T>&>(*systems_[index]).value;
  }
  // The world's system of type T if one was made, nullptr otherwise.
  template <typename T>
  T* FindSystem() const {
    const std::size_t index = SystemIndex<T>();
    if (index >= systems_.size() || !systems_[index]) return nullptr;
    return &static_cast<SystemHolder<T>&>(*systems_[index]).value;
  }

  // Whether the searches below would find c: it lives, and its object is active in the hierarchy
  // and not being destroyed.
  static bool Findable(const Component& c);

  // The first component of type T, in creation order, whose object is active in the hierarchy and
  // not being destroyed.
  template <typename T>
  T* FindObjectOfType() const {
    TypeFilter<T> isT;
    for (const Listed& entry : components_) {
      if (!entry.component || !isT(entry)) continue;
      if (Listable(entry)) return dynamic_cast<T*>(entry.component);
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    TypeFilter<T> isT;
    for (const Listed& entry : components_) {
      if (!entry.component || !isT(entry)) continue;
      if (Listable(entry)) found.push_back(dynamic_cast<T*>(entry.component));
    }
    return found;
  }
  // FindObjectsOfType for each of the types at once, from one walk of the components: a frame's
  // drawing reads several kinds, and a walk per kind was a share of the frame in a big fight.
  template <typename... Ts>
  std::tuple<std::vector<Ts*>...> FindObjectsOfTypes() const {
    std::tuple<std::vector<Ts*>...> found;
    KindsFilter<Ts...> kinds;
    for (const Listed& entry : components_) {
      if (!entry.component) continue;
      const std::uint32_t mask = kinds(entry);
      if (mask == 0 || !Listable(entry)) continue;
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((mask & (1u << I)
              ? std::get<I>(found).push_back(
                    dynamic_cast<std::tuple_element_t<I, std::tuple<Ts...>>*>(entry.component))
              : void()),
         ...);
      }
      (std::index_sequence_for<Ts...>{});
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

  // A component with its type and object as created: a search reads the types side by side in
  // memory and touches only the components of a matching type (a scene is mostly mesh nodes).
  struct Listed {
    Component* component = nullptr;
    const std::type_info* type = nullptr;
    const GameObject* owner = nullptr;
  };

  // The id tells, without reading a component that may have been freed, whether it still lives.
  struct StartEntry {
    std::uint64_t key = 0;
    Component* component = nullptr;
    ObjectId id;
  };

  // Decides once per concrete type met in a search whether it is a T.
  template <typename T>
  class TypeFilter {
   public:
    bool operator()(const Listed& entry) {
      if (entry.type == lastType_) return lastIsT_;
      lastType_ = entry.type;
      for (std::size_t i = 0; i < count_; ++i) {
        if (seen_[i].first == entry.type) return lastIsT_ = seen_[i].second;
      }
      lastIsT_ = dynamic_cast<T*>(entry.component) != nullptr;
      if (count_ < seen_.size()) seen_[count_++] = {entry.type, lastIsT_};
      return lastIsT_;
    }

   private:
    const std::type_info* lastType_ = nullptr;
    bool lastIsT_ = false;
    std::array<std::pair<const std::type_info*, bool>, 32> seen_{};
    std::size_t count_ = 0;
  };

  // As TypeFilter, for several types at once: bit I tells whether the component is the I-th type.
  template <typename... Ts>
  class KindsFilter {
    static_assert(sizeof...(Ts) <= 32);

   public:
    std::uint32_t operator()(const Listed& entry) {
      if (entry.type == lastType_) return lastMask_;
      lastType_ = entry.type;
      for (std::size_t i = 0; i < count_; ++i) {
        if (seen_[i].first == entry.type) return lastMask_ = seen_[i].second;
      }
      lastMask_ = MaskOf(entry.component, std::index_sequence_for<Ts...>{});
      if (count_ < seen_.size()) seen_[count_++] = {entry.type, lastMask_};
      return lastMask_;
    }

   private:
    template <std::size_t... I>
    static std::uint32_t MaskOf(Component* c, std::index_sequence<I...>) {
      return ((dynamic_cast<Ts*>(c) != nullptr ? 1u << I : 0u) | ...);
    }
    const std::type_info* lastType_ = nullptr;
    std::uint32_t lastMask_ = 0;
    std::array<std::pair<const std::type_info*, std::uint32_t>, 64> seen_{};
    std::size_t count_ = 0;
  };

  // Findable for an entry of the list, the owner read first from the list itself: most pieces of a
  // big scene are hidden, and for those the component's own memory is never touched.
  static bool Listable(const Listed& entry) {
    return entry.owner->activeInHierarchy_ && !entry.owner->destroying_ &&
           !entry.component->destroyed_;
  }

  struct SystemSlot {
    virtual ~SystemSlot() = default;
  };
  template <typename T>
  struct SystemHolder final : SystemSlot {
    explicit SystemHolder(World& world) : value(Make(world)) {}
    static T Make(World& world) {
      if constexpr (std::is_constructible_v<T, World&>)
        return T(world);
      else
        return T();
    }
    T value;
  };
  // A dense index per system type, handed out on first use, so a lookup is one vector read.
  static std::size_t NextSystemIndex();
  template <typename T>
  static std::size_t SystemIndex() {
    static const std::size_t index = NextSystemIndex();
    return index;
  }
  void DestroySystems();

  // Frame phases.
  void BeginFrame(double realDeltaSeconds, int passes);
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
  void MarkDestroyed(GameObject& object, std::vector<Component*>& components);
  static bool HasLiveParts(const GameObject& object);
  bool DoomedClean() const;
  void CompactLists();
  void TakeLiveParts();
  void FreeDoomed();
  void SqueezeHoles();
  static bool FreeableLater(const GameObject& object);
  void FreeSomeLater(bool all);

  // The queue of Start keeps the order in which the earlier single list (re-filled by each Start
  // pass, waiting ones kept in place and new ones added where the pass stood) would have started
  // them, while only those whose Start is due now are walked.
  void QueueStart(Component& c);
  void RefreshStartable(Component& c);
  void ForgetStart(Component& c);
  std::uint64_t NewStartKey();
  void MergeStartArrivals();
  void DropStaleStartable();
  static bool Live(const StartEntry& e);
  static bool Waiting(const StartEntry& e);
  void DropStaleQueued();
  void RelabelStartQueue();
  void DoLoadScene();
  std::vector<GameObject*>& SiblingsOf(GameObject& object);

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once freed
  std::vector<Listed> components_;                    // creation order; null once freed
  std::size_t objectHoles_ = 0;
  std::size_t componentHoles_ = 0;
  // Creation order, only the components whose type declares the handler.
  std::vector<Component*> updaters_;
  std::vector<Component*> fixedUpdaters_;
  std::vector<GameObject*> doomed_;  // destroyed and not yet freed
  // Whether doomed_ was known to hold no live part when the tree's version was doomedCleanAt_.
  bool doomedClean_ = true;
  std::uint64_t doomedCleanAt_ = 0;
  std::vector<GameObject*> freeing_;
  // Freed objects whose components never woke or only give memory back when freed: their ids are
  // gone, their memory goes a share a pass (a unit's hundreds of pieces at once made the dearest
  // ticks of a fight).
  struct FreedLater {
    std::unique_ptr<GameObject> object;
    std::uint64_t duePass;
  };
  std::deque<FreedLater> freedLater_;
  std::deque<std::vector<Component*>> teardownLists_;  // a deque: references stay valid
  std::size_t teardownDepth_ = 0;
  std::vector<GameObject*> markStack_;
  std::vector<GameObject*> markOrder_;
  std::vector<GameObject*> roots_;
  // Every component waiting for its Start, by key, and stale entries of ones that started or went
  // (found by a search each, they made tearing down a unit of hundreds of nodes dear).
  std::vector<StartEntry> startQueue_;
  std::size_t startQueueStale_ = 0;
  // By key: those of the queue that may start now, and stale entries of ones that no longer may
  // (dropped in bulk rather than one at a time from the front).
  std::vector<StartEntry> startable_;
  std::vector<StartEntry> startArrivals_;  // added during a Start pass, by key; merged after it
  std::uint64_t startCursor_ = 0;          // during a Start pass: new ones go after this key
  std::uint64_t lastStartKey_ = 0;
  bool inStartPass_ = false;
  // Counts objects created, components attached and objects moved in the tree.
  std::uint64_t structureVersion_ = 0;
  std::vector<Component*> pendingWake_;
  std::vector<DelayedDestroy> destroyQueue_;
  std::function<void()> sceneToLoad_;
  std::vector<std::function<void()>> contactSystems_;
  std::vector<std::function<void()>> animationSystems_;
  std::vector<std::unique_ptr<SystemSlot>> systems_;  // by SystemIndex
  std::vector<std::size_t> systemOrder_;              // indexes in the order they were made
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<TweenManager> tweens_;
  World* previous_ = nullptr;
  std::uint64_t frameCount_ = 0;
  std::uint64_t passCount_ = 0;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  bool closing_ = false;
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
