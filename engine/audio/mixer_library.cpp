#include "engine/audio/mixer_library.h"

#include <memory>
#include <mutex>
#include <vector>

#include "engine/platform/shared_library.h"

namespace engine {
namespace {

struct Loaded {
  std::unique_ptr<SharedLibrary> library;
  MixerLibrary table;
  bool ok = false;
};

// Never destroyed: clips in static caches are freed during exit, in no particular order.
std::mutex& Guard() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::string& NameToOpen() {
  static std::string name = "libSDL2_mixer-2.0.so.0";
  return name;
}

Loaded*& Current() {
  static Loaded* loaded = nullptr;
  return loaded;
}

// Every table ever made, never freed, so that a table handed out stays valid after a test opens
// another library (and stays reachable, so a leak check does not count it).
std::vector<Loaded*>& Made() {
  static auto* made = new std::vector<Loaded*>;
  return *made;
}

Loaded* Load() {
  auto* loaded = Made().emplace_back(new Loaded);
  loaded->library = std::make_unique<SharedLibrary>(NameToOpen());
  SharedLibrary& l = *loaded->library;
  MixerLibrary& t = loaded->table;
  bool bound = l.Bind("Mix_OpenAudio", t.openAudio);
  bound &= l.Bind("Mix_CloseAudio", t.closeAudio);
  bound &= l.Bind("Mix_QuerySpec", t.querySpec);
  bound &= l.Bind("Mix_AllocateChannels", t.allocateChannels);
  bound &= l.Bind("Mix_ReserveChannels", t.reserveChannels);
  bound &= l.Bind("Mix_GroupChannels", t.groupChannels);
  bound &= l.Bind("Mix_GroupOldest", t.groupOldest);
  bound &= l.Bind("Mix_Volume", t.volume);
  bound &= l.Bind("Mix_MasterVolume", t.masterVolume);
  bound &= l.Bind("Mix_PlayChannel", t.playChannel);
  bound &= l.Bind("Mix_Playing", t.playing);
  bound &= l.Bind("Mix_Pause", t.pause);
  bound &= l.Bind("Mix_Resume", t.resume);
  bound &= l.Bind("Mix_HaltChannel", t.haltChannel);
  bound &= l.Bind("Mix_LoadWAV_RW", t.loadWavRw);
  bound &= l.Bind("Mix_QuickLoad_RAW", t.quickLoadRaw);
  bound &= l.Bind("Mix_FreeChunk", t.freeChunk);
  loaded->ok = l.IsOpen() && bound;
  return loaded;
}

// Under the lock, so that a clip freed on another thread meets a finished table.
Loaded& Once() {
  std::lock_guard lock(Guard());
  if (!Current()) Current() = Load();
  return *Current();
}

}  // namespace

const MixerLibrary* MixerLibrary::Get() {
  Loaded& loaded = Once();
  return loaded.ok ? &loaded.table : nullptr;
}

const std::string& MixerLibrary::Problem() {
  return Once().library->Problem();
}

void MixerLibrary::OpenInsteadForTests(std::string name) {
  std::lock_guard lock(Guard());
  NameToOpen() = std::move(name);
  Current() = nullptr;
}

}  // namespace engine
