// Hands out visual effects and takes them back: Spawn reuses an idle instance of the template (told
// apart by the template's name) or builds one under the pool's object, places it and activates it,
// which starts its particle systems; once every particle system in it has finished the instance is
// deactivated and waits for the next Spawn. Lives on the scene object named "VFXPool".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/fx/effect_template.h"

namespace engine {

class EffectPool : public Component {
 public:
  // The pool on the active object of that name in the current world, or nullptr.
  static EffectPool* Find(const std::string& name);
  // Find(poolName)->Spawn(...), with a warning and nullptr when there is no such pool.
  static GameObject* SpawnFrom(const std::string& poolName, const EffectTemplate& fx,
                               Vector3 position, Quaternion rotation);

  // The instance, active at that world position and rotation; nullptr (logged) for an empty
  // template or a pool that is not active.
  GameObject* Spawn(const EffectTemplate& fx, Vector3 position, Quaternion rotation);

  // An instance that still plays after this many seconds (a looping system in it) is taken back
  // anyway, so a content mistake cannot keep instances out of the pool for ever.
  float maxSecondsOut = 20.0f;

  // Instances built so far (out or idle) and those out now.
  int InstanceCount() const;
  int ActiveCount() const;

 protected:
  void Update() override;

 private:
  struct Instance {
    Ref<GameObject> object;
    float spawnedAt = 0;
    bool out = false;
  };

  static bool Finished(const GameObject& object);

  std::unordered_map<std::string, std::vector<Instance>> instances_;
};

}  // namespace engine
