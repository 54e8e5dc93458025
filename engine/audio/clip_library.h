// Finds the game's sound clips by name ("click" is <audio folder>/click.ogg, else click.wav) and
// keeps each one loaded once. The folder: one set by a flag or test, else MF_AUDIO_DIR, else the
// clips the build synthesized, else an "audio" folder beside the executable.
#pragma once

#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class ClipLibrary {
 public:
  static constexpr const char* ENV_VAR = "MF_AUDIO_DIR";

  static std::filesystem::path Dir();
  // An empty path goes back to the environment and the built-in folders. Forgets loaded clips.
  static void SetDir(std::filesystem::path dir);
  // Never null: a clip that cannot be found is logged once and stays silent.
  static AudioClipPtr Get(const std::string& name);
};

}  // namespace engine
