// Reads an AnimatorController from JSON (format in assets/anim/README.md), its clips by name from a
// AnimationClipLibrary and its state hooks by type name from the hooks registered here. Whatever is
// missing (a clip, a hook type, a state named by a transition) is logged with the controller's
// source and left out.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_clip_library.h"
#include "engine/anim/animator_controller.h"

namespace engine {

class AnimatorControllerLoader {
 public:
  // Makes the factory of a hook from its object in the file ({"type": "...", fields...}); may
  // throw on bad fields (the hook is then left out with an error line).
  using BehaviourMaker = std::function<StateMachineBehaviourFactory(const nlohmann::json& fields)>;
  static void RegisterBehaviour(const std::string& type, BehaviourMaker maker);

  // nullptr when the file cannot be read or is not a controller object.
  static AnimatorControllerPtr LoadFile(const std::filesystem::path& path,
                                        const AnimationClipLibrary& clips);
  static AnimatorControllerPtr FromJson(const nlohmann::json& data,
                                        const AnimationClipLibrary& clips,
                                        const std::string& where);
};

}  // namespace engine
