// The base of a manager that exists once per scene, reached through the static I(). A second
// instance destroys its own object at wake-up and reports it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace Kandor {

template <typename T>
class Singleton : public engine::Component {
 public:
  // The registered instance; when none lives, the first active T in the scene (possibly none), and
  // every later call searches again while none is found.
  static T* I() {
    if (!_instance) _instance = engine::FindObjectOfType<T>();
    return _instance.Get();
  }

 protected:
  // A derived class that wakes up on its own calls this first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (_instance && _instance.Get() != self) {
      engine::Destroy(&gameObject());
      engine::Log::Error("2 instances of {} destroy 1", engine::SimpleTypeName<T>());
      return;
    }
    _instance = self;
  }

 private:
  // Weak: reads as empty once the registered component has been destroyed.
  static inline engine::Ref<T> _instance;
};

}  // namespace Kandor
