// SDL2_mixer's functions, through a table. On the desktop the library is opened the first time a
// sound can reach someone (SoundManager::Init on a device that is not SDL's dummy one): Debian's
// build of it depends on some twenty libraries of its own (a MIDI synthesizer, GLib, JACK and the
// decoders of formats the game never plays), about 4.5 MB that a headless run would map for
// nothing. The browser's build links it and fills the table at once.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
  // Opened once for the process; null when it cannot be (see Problem()).
  static const MixerLibrary* Get();
  // Why Get() gave null; empty while it has not.
  static const std::string& Problem();
  // Makes the next Get() open `name` (a soname or a path) in place of the installed library. The
  // table handed out before stays valid.
  static void OpenInsteadForTests(std::string name);

  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_QuerySpec) querySpec = nullptr;
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_ReserveChannels) reserveChannels = nullptr;
  decltype(&Mix_GroupChannels) groupChannels = nullptr;
  decltype(&Mix_GroupOldest) groupOldest = nullptr;
  decltype(&Mix_Volume) volume = nullptr;
  decltype(&Mix_MasterVolume) masterVolume = nullptr;
  decltype(&Mix_PlayChannel) playChannel = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
  decltype(&Mix_Pause) pause = nullptr;
  decltype(&Mix_Resume) resume = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
  decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_LoadMUS_RW) loadMusRw = nullptr;
  decltype(&Mix_FreeMusic) freeMusic = nullptr;
  decltype(&Mix_PlayMusic) playMusic = nullptr;
  decltype(&Mix_HaltMusic) haltMusic = nullptr;
  decltype(&Mix_VolumeMusic) volumeMusic = nullptr;
  decltype(&Mix_PauseMusic) pauseMusic = nullptr;
  decltype(&Mix_ResumeMusic) resumeMusic = nullptr;
};

}  // namespace engine
