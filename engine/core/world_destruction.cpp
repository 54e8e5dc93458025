// The world's end-of-frame teardown of destroyed objects.
#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/world.h"

namespace engine {

void World::DestroyNow(GameObject& object) {
  std::vector<GameObject*> tree;  // pre-order: parents before children
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    o->destroying_ = true;
    o->destroyed_ = true;
    tree.push_back(o);
    stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
  }
  std::vector<Component*> components;
  for (GameObject* o : tree) {
    for (const auto& c : o->components_) components.push_back(c.get());
  }
  for (Component* c : components) Disable(*c);
  for (Component* c : components) {
    if (c->awake_) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
    c->destroyed_ = true;
    tasks_->StopAll(*c);  // OnDestroy may have started none, but a handler could have
  }
  auto& siblings = SiblingsOf(object);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
  object.parent_ = nullptr;
  listsDirty_ = true;
}

// Frees what was destroyed; only here do weak references to it turn empty.
void World::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  auto destroyed = [](const Component* c) { return c->destroyed_; };
  std::erase_if(components_, destroyed);
  std::erase_if(pendingStart_, destroyed);
  std::erase_if(pendingWake_, destroyed);
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

}  // namespace engine
