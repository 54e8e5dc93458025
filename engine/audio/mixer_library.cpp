#include "engine/audio/mixer_library.h"

#include <mutex>
#include <vector>

#include "engine/platform/shared_library.h"

namespace engine {
namespace {

// Never destroyed: clips in static caches are freed during exit, in no particular order.
std::mutex& Guard() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::string& NameToOpen() {
  static std::string name = "libSDL2_mixer-2.0.so.0";
  return name;
}

using Opened = LibraryTable<MixerLibrary>;

Opened*& Current() {
  static Opened* opened = nullptr;
  return opened;
}

// Every table ever made, never freed, so that a table handed out stays valid after a test opens
// another library (and stays reachable, so a leak check does not count it).
std::vector<Opened*>& Made() {
  static auto* made = new std::vector<Opened*>;
  return *made;
}

bool Bind(SharedLibrary& l, MixerLibrary& t) {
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
  bound &= l.Bind("Mix_LoadMUS_RW", t.loadMusRw);
  bound &= l.Bind("Mix_FreeMusic", t.freeMusic);
  bound &= l.Bind("Mix_PlayMusic", t.playMusic);
  bound &= l.Bind("Mix_HaltMusic", t.haltMusic);
  bound &= l.Bind("Mix_VolumeMusic", t.volumeMusic);
  bound &= l.Bind("Mix_PauseMusic", t.pauseMusic);
  bound &= l.Bind("Mix_ResumeMusic", t.resumeMusic);
  return bound;
}

// Under the lock, so that a clip freed on another thread meets a finished table.
const Opened& Once() {
  std::lock_guard lock(Guard());
  if (!Current()) Current() = Made().emplace_back(new Opened(NameToOpen(), Bind));
  return *Current();
}

}  // namespace

const MixerLibrary* MixerLibrary::Get() {
  return Once().Get();
}

const std::string& MixerLibrary::Problem() {
  return Once().Problem();
}

void MixerLibrary::OpenInsteadForTests(std::string name) {
  std::lock_guard lock(Guard());
  NameToOpen() = std::move(name);
  Current() = nullptr;
}

}  // namespace engine
