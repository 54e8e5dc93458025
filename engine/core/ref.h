// A weak reference to an object or component: reads as empty once its target has been destroyed.
// Keep these across frames; never keep the raw pointer.
#pragma once

#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->instanceId() : ObjectId{}) {}

  T* Get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref targets engine objects");
    return static_cast<T*>(Object::Find(id_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }

  bool operator==(const Ref& other) const { return id_ == other.id_; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  ObjectId id_;
};

}  // namespace engine
