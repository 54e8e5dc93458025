// The world's end-of-frame teardown of destroyed objects.
#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/guard.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// Handlers that still add to what is being torn down after this many rounds would keep the frame
// from ending; what they added goes without its handlers.
constexpr int MAX_TEARDOWN_ROUNDS = 8;
// Objects freed later: at least this many a pass, and none later than this many passes after the
// pass that took them out.
constexpr std::size_t FREED_LATER_PER_PASS = 48;
constexpr std::uint64_t FREED_LATER_PASSES = 16;

void ReportEndlessTeardown(const GameObject& object) {
  Log::Error("Teardown of \"{}\" still gains parts after {} rounds; they go without OnDestroy",
             object.name(), MAX_TEARDOWN_ROUNDS);
}

}  // namespace

void World::DestroyNow(GameObject& object, bool runHandlers) {
  // Handlers may add children or components to the tree on its way out; later rounds take those
  // too, so nothing is left behind in an object about to be freed.
  // A list per nesting level (a scene load outside a frame tears down from inside a handler),
  // kept from one teardown to the next.
  if (teardownLists_.size() <= teardownDepth_) teardownLists_.emplace_back();
  std::vector<Component*>& components = teardownLists_[teardownDepth_];
  ++teardownDepth_;
  const bool cleanBefore = DoomedClean();
  const std::uint64_t versionBefore = structureVersion_;
  for (int round = 0;; ++round) {
    components.clear();
    MarkDestroyed(object, components);
    if (components.empty()) break;
    // Unchanged since the walk, the tree has nothing new: a unit's hundreds of nodes are walked
    // once, not once more to find nothing.
    const std::uint64_t version = structureVersion_;
    if (runHandlers && round == MAX_TEARDOWN_ROUNDS) ReportEndlessTeardown(object);
    if (!runHandlers || round == MAX_TEARDOWN_ROUNDS) {
      for (Component* c : components) {
        c->enabled_ = false;
        c->destroyed_ = true;
        ForgetStart(*c);
        if (c->runningTasks_ > 0) tasks_->StopAll(*c);
      }
      break;
    }
    // A piece that never woke has no OnDisable due and no task to stop: it costs only the checks.
    for (Component* c : components) {
      if (c->enabled_ || c->runningTasks_ > 0) Disable(*c);
    }
    for (Component* c : components) {
      if (c->awake_) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
      c->destroyed_ = true;
      ForgetStart(*c);
      // OnDestroy may have started none, but a handler could have
      if (c->runningTasks_ > 0) tasks_->StopAll(*c);
    }
    if (structureVersion_ == version) break;
  }
  components.clear();
  --teardownDepth_;
  // Nothing made, attached or moved since the objects destroyed before were clean: this tree was
  // taken whole, and nothing can have been put on those.
  doomedClean_ = cleanBefore && structureVersion_ == versionBefore;
  doomedCleanAt_ = structureVersion_;
  auto& siblings = SiblingsOf(object);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
  object.parent_ = nullptr;
  listsDirty_ = true;
}

// True when no destroyed object waiting to be freed can hold a part that was not torn down.
bool World::DoomedClean() const {
  return doomed_.empty() || (doomedClean_ && structureVersion_ == doomedCleanAt_);
}

bool World::HasLiveParts(const GameObject& object) {
  for (const auto& c : object.components_) {
    if (!c->destroyed_) return true;
  }
  for (const GameObject* child : object.children_) {
    if (!child->destroyed_) return true;
  }
  return false;
}

namespace {

// The lines of an object that a teardown walk reads and writes first.
void Prefetch(const void* at, std::size_t bytes) {
  const char* p = static_cast<const char*>(at);
  for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(p + offset, 1);
}

}  // namespace

// Marks the whole tree destroyed and adds, parents before children, the components not yet torn
// down. Runs no handler, so one walk list serves every call.
// Most of a fallen unit's hundreds of pieces are hidden parts that nothing touched since it was
// built, cold in memory, and a walk that reads each in turn waits for each. So the tree is first
// listed, the pieces asked for ahead, and only then marked, in the same order.
void World::MarkDestroyed(GameObject& object, std::vector<Component*>& components) {
  std::vector<GameObject*>& stack = markStack_;
  std::vector<GameObject*>& order = markOrder_;
  order.clear();
  stack.assign(1, &object);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    if (!o->components_.empty())
      Prefetch(o->components_.data(), o->components_.size() * sizeof(o->components_[0]));
    for (auto child = o->children_.rbegin(); child != o->children_.rend(); ++child) {
      Prefetch(*child, sizeof(GameObject));
      stack.push_back(*child);
    }
  }
  for (const GameObject* o : order) {
    for (const auto& c : o->components_) Prefetch(c.get(), sizeof(Component));
  }
  for (GameObject* o : order) {
    o->destroying_ = true;
    if (!o->destroyed_) doomed_.push_back(o);
    o->destroyed_ = true;
    for (const auto& c : o->components_) {
      if (c->destroyed_) continue;
      components.push_back(c.get());
      // What RefreshStartable would conclude for a part of a tree being destroyed, without the
      // call: most of a unit's pieces never woke and have nothing to refresh.
      c->startable_ = false;
    }
  }
}

// Frees what was destroyed; only here do weak references to it turn empty.
void World::CompactLists() {
  if (!listsDirty_) return;
  // Only a change to the tree since the teardowns can have put live parts on what they took.
  if (!DoomedClean() && std::any_of(doomed_.begin(), doomed_.end(),
                                    [](const GameObject* o) { return HasLiveParts(*o); }))
    TakeLiveParts();
  listsDirty_ = false;
  FreeDoomed();
}

// A teardown handler may since have put a new child or component on any destroyed object, not
// only on its own tree; that goes too, or it would outlive the object that holds it. Each pass
// walks the destroyed objects in creation order, taking in those destroyed during the pass.
void World::TakeLiveParts() {
  std::set<std::pair<std::size_t, GameObject*>> order;
  std::size_t taken = 0;
  const auto takeNew = [&] {
    for (; taken < doomed_.size(); ++taken)
      order.emplace(doomed_[taken]->listIndex_, doomed_[taken]);
  };
  takeNew();
  bool again = true;
  for (int pass = 0; again; ++pass) {
    again = false;
    for (auto it = order.begin(); it != order.end();) {
      const auto at = *it;
      GameObject& o = *at.second;
      if (HasLiveParts(o)) {
        // Handlers passing parts back and forth between destroyed objects get a bounded say too.
        const bool runHandlers = pass < MAX_TEARDOWN_ROUNDS;
        if (!runHandlers) ReportEndlessTeardown(o);
        DestroyNow(o, runHandlers);
        takeNew();
        again = true;
      }
      it = order.upper_bound(at);
    }
  }
}

// Holes left by freed entries are squeezed out once they make up half a list, so a frame that
// frees a few objects costs in proportion to them, not to the scene.
void World::SqueezeHoles() {
  if (componentHoles_ > 0 && componentHoles_ * 2 >= components_.size()) {
    std::erase_if(components_, [](const Listed& entry) { return !entry.component; });
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i].component->listIndex_ = i;
    componentHoles_ = 0;
  }
  if (objectHoles_ > 0 && objectHoles_ * 2 >= objects_.size()) {
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->listIndex_ = i;
    objectHoles_ = 0;
  }
}

void World::FreeDoomed() {
  std::vector<GameObject*>& doomed = freeing_;
  doomed.swap(doomed_);
  for (const GameObject* o : doomed) {
    for (const auto& c : o->components_) {
      components_[c->listIndex_] = {};
      ++componentHoles_;
    }
  }
  auto destroyed = [](const Component* c) { return c->destroyed_; };
  std::erase_if(updaters_, destroyed);
  std::erase_if(fixedUpdaters_, destroyed);
  std::erase_if(pendingWake_, destroyed);
  DropStaleStartable();
  for (const GameObject* o : doomed) {
    std::unique_ptr<GameObject>& slot = objects_[o->listIndex_];
    if (FreeableLater(*o)) {
      // The ids leave the registry now and in the order the destructors would take them out, so
      // weak references turn empty at once and later objects get the same ids as before.
      for (const auto& c : o->components_) c->Unlist();
      slot->Unlist();
      freedLater_.push_back({std::move(slot), passCount_ + FREED_LATER_PASSES});
    } else {
      slot.reset();
    }
    ++objectHoles_;
  }
  doomed.clear();
  SqueezeHoles();
}

// Only code run by the object's components could have made its destructors matter to the game:
// one whose components never woke has run none, and one of a type whose destructor only gives
// memory back (a mesh piece) does nothing there, so freeing it later changes nothing but when the
// memory goes back. The world's lists no longer hold it, and its ids are gone.
bool World::FreeableLater(const GameObject& object) {
  for (const auto& c : object.components_) {
    if (c->awake_ && !c->FreeingCanWait()) return false;
  }
  return true;
}

void World::FreeSomeLater(bool all) {
  for (std::size_t freed = 0; !freedLater_.empty(); ++freed) {
    if (!all && freed >= FREED_LATER_PER_PASS && freedLater_.front().duePass > passCount_) break;
    freedLater_.pop_front();
  }
}

}  // namespace engine
