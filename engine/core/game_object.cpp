/*
 * Changes a scene object's place and active state, and leaves it to the world to create objects,
 * attach components and spread the effects. Sibling order is kept in lists fetched with
 * SiblingsOf, so roots and children take the same path. State is written first and the world told
 * afterwards.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return World::Current().CreateGameObject(std::move(name), parent);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  world_.AttachComponent(*this, std::move(component));
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_.OnHierarchyActiveChanged(*this);
}

int GameObject::GetSiblingIndex() const {
  const auto& siblings = world_.SiblingsOf(const_cast<GameObject&>(*this));
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& siblings = world_.SiblingsOf(*this);
  // Erasing first makes index a position among the others: moving A to 2 in [A, B, C, D] gives [B,
  // C, A, D]. The clamp comes after because the list is now one shorter.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int>(world_.SiblingsOf(*this).size()));
}

GameObject* GameObject::FindChild(const std::string& name) const {
  for (GameObject* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  // Torn down already: it is freed with its tree, so it must not move into a living one.
  if (parent == parent_ || destroyed_) return;
  // Starts at parent itself, so an object is also refused as its own parent.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("\"{}\" cannot become a child of its own descendant \"{}\"", name_, parent->name_);
      return;
    }
  }
  // Read before relinking, while the old ancestors still determine the world values.
  const Vector3 position = transform_.position();
  const Quaternion rotation = transform_.rotation();
  const Vector3 scale = transform_.lossyScale();

  auto& oldSiblings = world_.SiblingsOf(*this);
  oldSiblings.erase(std::find(oldSiblings.begin(), oldSiblings.end(), this));
  parent_ = parent;
  world_.SiblingsOf(*this).push_back(this);

  if (worldPositionStays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    // World scale 2 under a parent scale of 4 gives local 0.5; an axis where the parent's scale is
    // 0 keeps the world value.
    const Vector3 parentScale = parent ? parent->transform_.lossyScale() : Vector3(1, 1, 1);
    transform_.SetLocalScale(Vector3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                     parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                     parentScale.z != 0 ? scale.z / parentScale.z : scale.z));
  }
  world_.OnHierarchyActiveChanged(*this);
  world_.UpdateDestroyingMark(*this);
}

}  // namespace engine
