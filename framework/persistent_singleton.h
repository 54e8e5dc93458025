// A one-instance component that survives scene loads and is initialised once through ICanInit.
// A copy brought along by a later scene is destroyed at its own wake-up.
#pragma once

#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "framework/i_can_init.h"

namespace Kandor {

template <typename T>
class PersistentSingleton : public engine::Component {
 public:
  // The registered instance as it is: no search, no initialisation.
  static T* IRaw() { return _instance.Get(); }

  static T* I() {
    if (!_instance) {
      _instance = engine::FindObjectOfType<T>();
      engine::Log::Warning("Run FindObjectOfType {}", engine::SimpleTypeName<T>());
    }
    CheckAndInit();
    return _instance.Get();
  }

 protected:
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (_instance && _instance.Get() != self) {
      engine::Destroy(&gameObject());
      return;
    }
    _instance = self;
    gameObject().SetParent(nullptr);
    engine::DontDestroyOnLoad(&gameObject());
    CheckAndInit();
  }

  // Every instance clears the flag, a rejected duplicate included; the registration stays.
  void OnDestroy() override { initialized = false; }

 private:
  static void CheckAndInit() {
    static_assert(std::is_base_of_v<ICanInit, T>, "a persistent singleton implements ICanInit");
    if (initialized || !_instance) return;
    initialized = true;  // set first: an Init that reaches I() again starts no second one
    static_cast<ICanInit*>(_instance.Get())->Init();
  }

  static inline engine::Ref<T> _instance;
  static inline bool initialized = false;
};

}  // namespace Kandor
