#include "engine/core/world.h"

#include <algorithm>
#include <limits>

#include "engine/core/guard.h"
#include "engine/core/input.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/tween_manager.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

World* current = nullptr;
constexpr double TIME_EPSILON = 1e-7;
// Rounds of destruction, each taking what the handlers of the one before destroyed, in one frame.
constexpr int MAX_DESTRUCTION_ROUNDS = 64;

bool Runnable(const Component& c) {
  return c.isStarted() && !c.gameObject().isDestroying();
}

}  // namespace

World::World()
    : tasks_(std::make_unique<TaskScheduler>()), tweens_(std::make_unique<TweenManager>()) {
  previous_ = current;
  current = this;
  Time::Reset();
  Input::Reset();
}

World::~World() {
  closing_ = true;
  std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) DestroyNow(*root);
  CompactLists();
  FreeSomeLater(true);
  tweens_->Clear();
  tasks_->StopEverything();
  DestroySystems();
  if (current == this) current = previous_;
}

void World::DestroySystems() {
  contactSystems_.clear();
  animationSystems_.clear();
  for (auto at = systemOrder_.rbegin(); at != systemOrder_.rend(); ++at) systems_[*at].reset();
  systemOrder_.clear();
  systems_.clear();
}

std::size_t World::NextSystemIndex() {
  static std::size_t next = 0;
  return next++;
}

World& World::Current() {
  return *current;
}

bool World::Findable(const Component& c) {
  return !c.destroyed_ && c.owner_->activeInHierarchy_ && !c.owner_->destroying_;
}
bool World::HasCurrent() {
  return current != nullptr;
}

// The frame, in the order the game relies on. The app host renders after it returns. A whole time
// scale of 2 or more runs the frame's passes that many times, each on an equal share of the real
// delta: a frame at scale 2 is then two frames at scale 1 to the bit (the same deltas, the same
// fixed ticks between the same updates and animation steps), so speeding a fight up never changes
// how it ends, and a stall clamped to the maximum delta drops game time per pass as one frame at
// scale 1 would.
void World::Frame(double realDeltaSeconds) {
  inFrame_ = true;
  ++frameCount_;
  const int passes = Time::PassesPerFrame();
  for (int pass = 0; pass < passes; ++pass) {
    BeginFrame(realDeltaSeconds, passes);  // clock
    ProcessInput();         // pointer events queued since the last frame (the first pass)
    RunFixedTicks();        // each: FixedUpdate, contacts, tasks waiting for the fixed tick
    RunStarts();            // Start of components that have not started
    RunUpdates();           // Update
    tasks_->ResumeFrame();  // tasks waiting on time, conditions or the next frame
    tweens_->Advance();     // tweens
    RunSystems(animationSystems_, "animation");
    FlushDestruction();  // what was destroyed this frame (or is now due), scene loads
  }
  inFrame_ = false;
}

void World::BeginFrame(double realDeltaSeconds, int passes) {
  ++passCount_;
  const double real = std::max(0.0, realDeltaSeconds) / passes;
  // Halving and doubling are exact in binary, so each pass at scale 2 sees the delta of scale 1.
  const double clamped = std::min(std::max(0.0, realDeltaSeconds), Time::maximumDeltaTime) / passes;
  Time::unscaledDeltaTime_ = clamped;
  Time::deltaTime_ = clamped * Time::timeScale_;
  Time::time_ += Time::deltaTime_;
  Time::unscaledTime_ += clamped;
  Time::realtime_ += real;
  Time::fixedAccumulator_ += Time::deltaTime_;
}

void World::ProcessInput() {
  Input::BeginFrame();
}

void World::RunFixedTicks() {
  const double step = Time::fixedDeltaTime;
  while (Time::fixedAccumulator_ + TIME_EPSILON >= step) {
    Time::fixedAccumulator_ -= step;
    Time::fixedTime_ += step;
    ++Time::fixedTicks_;
    Time::inFixedStep_ = true;
    // By index and up to the size at the start: what joins during the pass waits for its Start.
    const std::size_t n = fixedUpdaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = fixedUpdaters_[i];
      if (c->enabled_ && Runnable(*c)) Guarded("FixedUpdate", c, [c] { c->FixedUpdate(); });
    }
    RunSystems(contactSystems_, "trigger contacts");
    tasks_->ResumeFixedTick();
    Time::inFixedStep_ = false;
  }
}

void World::AddSystem(Phase phase, std::function<void()> run) {
  (phase == Phase::FixedTickContacts ? contactSystems_ : animationSystems_)
      .push_back(std::move(run));
}

void World::RunSystems(const std::vector<std::function<void()>>& systems, const char* what) {
  for (const auto& run : systems) Guarded(what, nullptr, run);
}

void World::RunUpdates() {
  const std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->enabled_ && Runnable(*c)) Guarded("Update", c, [c] { c->Update(); });
  }
}

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  ++structureVersion_;
  raw->listIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  raw->parent_ = parent;
  SiblingsOf(*raw).push_back(raw);
  raw->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  return raw;
}

std::vector<GameObject*>& World::SiblingsOf(GameObject& object) {
  return object.parent_ ? object.parent_->children_ : roots_;
}

void World::AttachComponent(GameObject& object, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = &object;
  object.components_.push_back(std::move(component));
  ++structureVersion_;
  c->listIndex_ = components_.size();
  components_.push_back({c, &typeid(*c), &object});
  if (c->hasUpdate_) updaters_.push_back(c);
  if (c->hasFixedUpdate_) fixedUpdaters_.push_back(c);
  QueueStart(*c);
  if (buildDepth_ > 0) {
    pendingWake_.push_back(c);
  } else if (object.activeInHierarchy_) {
    Wake(*c);
  }
}

void World::Wake(Component& c) {
  c.awake_ = true;
  Guarded("Awake", &c, [&c] { c.Awake(); });
  if (c.owner_->activeInHierarchy_ && !c.destroyed_) Enable(c);
}

void World::Enable(Component& c) {
  if (c.enabled_) return;
  c.enabled_ = true;
  RefreshStartable(c);
  Guarded("OnEnable", &c, [&c] { c.OnEnable(); });
}

void World::Disable(Component& c) {
  if (c.enabled_) {
    c.enabled_ = false;
    RefreshStartable(c);
    Guarded("OnDisable", &c, [&c] { c.OnDisable(); });
  }
  tasks_->StopAll(c);  // for good: enabling again does not bring them back
}

void World::OnHierarchyActiveChanged(GameObject& object) {
  const bool active = object.activeSelf_ && (!object.parent_ || object.parent_->activeInHierarchy_);
  if (active != object.activeInHierarchy_) {
    object.activeInHierarchy_ = active;
    // Copies: a handler may add components or children while this walks them.
    std::vector<Component*> components;
    for (const auto& c : object.components_) components.push_back(c.get());
    for (Component* c : components) {
      if (c->destroyed_) continue;
      if (!active) {
        Disable(*c);
      } else if (!c->awake_) {
        if (buildDepth_ == 0) {
          Wake(*c);
        } else {
          pendingWake_.push_back(c);  // wakes when the build scope closes
        }
      } else if (object.activeInHierarchy_) {
        Enable(*c);
      }
    }
  }
  std::vector<GameObject*> children = object.children_;
  for (GameObject* child : children) {
    if (child->parent_ == &object) OnHierarchyActiveChanged(*child);
  }
}

World::BuildScope::BuildScope() {
  ++World::Current().buildDepth_;
}

World::BuildScope::~BuildScope() {
  World& w = World::Current();
  if (--w.buildDepth_ > 0) return;
  // Awake may add components; with the scope closed those wake at once, so this list only shrinks.
  std::vector<Component*> due;
  due.swap(w.pendingWake_);
  for (Component* c : due) {
    if (c->destroyed_ || c->awake_ || c->owner_->destroying_) continue;
    if (!c->owner_->activeInHierarchy_) continue;  // wakes at its first activation
    w.Wake(*c);
  }
}

GameObject* World::Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent) {
  BuildScope scope;
  GameObject* root = CreateGameObject(objectTemplate.name, parent);
  if (objectTemplate.build) {
    try {
      objectTemplate.build(*root);
    } catch (const std::exception& e) {
      Log::Error("Template \"{}\" failed to build: {}", objectTemplate.name, e.what());
    } catch (...) {
      Log::Error("Template \"{}\" failed to build: unknown exception", objectTemplate.name);
    }
  }
  return root;
}

void World::Destroy(GameObject* object, double delaySeconds) {
  // Marked only through an ancestor, it is still queued in its own right: moved out, it goes
  // anyway.
  if (!object || object->destroyRequested_ || object->destroyed_) return;
  if (delaySeconds > 0) {
    destroyQueue_.push_back({object->instanceId(), Time::time_ + delaySeconds});
    return;
  }
  object->destroyRequested_ = true;
  UpdateDestroyingMark(*object);
  destroyQueue_.push_back({object->instanceId(), -std::numeric_limits<double>::infinity()});
}

// The end of the frame takes the destroyed objects with whatever is under them by then, so until
// then the mark (nothing starts, updates or is found) follows an object's place in the tree.
void World::UpdateDestroyingMark(GameObject& object) {
  ++structureVersion_;  // every move in the tree comes through here
  const bool destroying =
      object.destroyRequested_ || (object.parent_ && object.parent_->destroying_);
  if (object.destroyed_ || destroying == object.destroying_) return;
  object.destroying_ = destroying;
  for (const auto& c : object.components_) RefreshStartable(*c);
  if (!destroying && buildDepth_ == 0 && object.activeInHierarchy_) {
    // A build scope that closed while the object was marked left these asleep.
    std::vector<Component*> asleep;
    for (const auto& c : object.components_) asleep.push_back(c.get());
    for (Component* c : asleep) {
      if (!c->awake_ && !c->destroyed_) Wake(*c);
    }
  }
  std::vector<GameObject*> children = object.children_;
  for (GameObject* child : children) {
    if (child->parent_ == &object) UpdateDestroyingMark(*child);
  }
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent_) object->SetParent(nullptr);
  object->persistent_ = true;
}

void World::LoadScene(std::function<void()> build) {
  sceneToLoad_ = std::move(build);
  if (!inFrame_) DoLoadScene();
}

void World::DoLoadScene() {
  std::function<void()> build = std::move(sceneToLoad_);
  sceneToLoad_ = nullptr;
  std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) {
    if (!root->persistent_) DestroyNow(*root);
  }
  CompactLists();
  if (!build) return;
  BuildScope scope;
  try {
    build();
  } catch (const std::exception& e) {
    Log::Error("Scene failed to build: {}", e.what());
  } catch (...) {
    Log::Error("Scene failed to build: unknown exception");  // would end the frame loop otherwise
  }
}

void World::FlushDestruction() {
  // Handlers of what is destroyed here may destroy more; that goes in the same flush, up to a
  // point: a chain without end waits for the next frame, so the frame always ends.
  const auto isDue = [](const DelayedDestroy& d) {
    return Time::time_ + TIME_EPSILON >= d.dueTime;
  };
  for (int round = 0;; ++round) {
    auto next = std::find_if(destroyQueue_.begin(), destroyQueue_.end(), isDue);
    if (next == destroyQueue_.end()) break;
    if (round == MAX_DESTRUCTION_ROUNDS) {
      const auto* object = static_cast<GameObject*>(Object::Find(next->object));
      Log::Error(
          "Destruction of \"{}\" waits for the next frame: teardown handlers kept destroying",
          object ? object->name() : std::string("?"));
      break;
    }
    std::vector<ObjectId> due;
    std::erase_if(destroyQueue_, [&](const DelayedDestroy& d) {
      if (!isDue(d)) return false;
      due.push_back(d.object);
      return true;
    });
    for (ObjectId id : due) {
      auto* object = static_cast<GameObject*>(Object::Find(id));
      if (object && !object->destroyed_) DestroyNow(*object);
    }
  }
  if (sceneToLoad_) DoLoadScene();
  CompactLists();
  FreeSomeLater(false);
}

}  // namespace engine
