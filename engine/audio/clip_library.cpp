#include "engine/audio/clip_library.h"

#include <cstdlib>
#include <map>
#include <system_error>

// MF_BUILT_AUDIO_DIR: where the build synthesizes the clips (written by app/synth_tool.cmake).
#include "audio/built_audio_dir.h"

namespace engine {

namespace {

struct LibraryState {
  std::filesystem::path flagDir;
  std::map<std::string, AudioClipPtr> clips;
};

LibraryState& L() {
  static LibraryState state;
  return state;
}

}  // namespace

std::filesystem::path ClipLibrary::Dir() {
  if (!L().flagDir.empty()) return L().flagDir;
  const char* env = std::getenv(ENV_VAR);
  if (env && *env) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An installed game has its clips in <prefix>/share/mergeforge/audio beside <prefix>/bin.
  if (!ec) {
    std::filesystem::path installed =
        exe.parent_path().parent_path() / MF_INSTALLED_DATA_DIR / "audio";
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  std::filesystem::path built = MF_BUILT_AUDIO_DIR;
  if (std::filesystem::is_directory(built, ec)) return built;
  return exe.empty() ? std::filesystem::path("audio") : exe.parent_path() / "audio";
}

void ClipLibrary::SetDir(std::filesystem::path dir) {
  L().flagDir = std::move(dir);
  L().clips.clear();
}

AudioClipPtr ClipLibrary::Get(const std::string& name) {
  auto& clips = L().clips;
  auto it = clips.find(name);
  if (it != clips.end()) return it->second;
  // An install ships Ogg Vorbis, a web build packs WAV; a folder holding both plays the Ogg.
  const std::filesystem::path dir = Dir();
  std::filesystem::path path = dir / (name + ".ogg");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::filesystem::path wav = dir / (name + ".wav");
    if (std::filesystem::is_regular_file(wav, ec)) {
      path = std::move(wav);
    } else {
      path = dir / (name + ".{ogg,wav}");  // neither: named so in the "not found" line
    }
  }
  AudioClipPtr clip = AudioClip::Load(path);
  clips.emplace(name, clip);
  return clip;
}

}  // namespace engine
