// A scene object: a name, an active flag, a place in the hierarchy, a transform and components.
// Objects are created through the world (GameObject::Create, Instantiate) and owned by it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  // A new active object in the current world, a root when parent is nullptr.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  ~GameObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  // Itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // worldPositionStays keeps the world position, rotation and (as far as it can) scale.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A direct child by name, or nullptr.
  GameObject* FindChild(const std::string& name) const;

  // Destroy was called on it, or on an ancestor it still has, and the end of that frame has not
  // come yet.
  bool isDestroying() const { return destroying_; }

  // Awake (and OnEnable) run inside this call when the object is active in the hierarchy, unless a
  // build scope is open (Instantiate); then they run when the outermost scope closes.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Component* base = raw;
    base->hasUpdate_ = Component::DeclaresUpdate<T>();
    base->hasFixedUpdate_ = Component::DeclaresFixedUpdate<T>();
    Attach(std::move(component));
    return raw;
  }

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    return found;
  }
  // This object first, then its descendants depth first in sibling order.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  GameObject(World& world, std::string name);

  void Attach(std::unique_ptr<Component> component);
  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    for (GameObject* child : children_) child->CollectInChildren(found, includeInactive);
  }

  World& world_;
  std::string name_;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool destroyRequested_ = false;  // Destroy was called on this object itself
  bool destroyed_ = false;         // handlers have run; freed when the world compacts its lists
  bool persistent_ = false;        // survives scene loads
  std::size_t listIndex_ = 0;      // place in the world's creation-order list
};

template <typename T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
