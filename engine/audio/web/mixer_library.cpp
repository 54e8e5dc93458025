/*
 * Offers SDL_mixer through a table of function pointers bound at link time. Callers go through the
 * table as they would with a library opened at run time, but here Get cannot fail and Problem has
 * nothing to report.
 */
#include "engine/audio/mixer_library.h"

namespace engine {

// The browser's SDL2_mixer is linked into the page: every function is there from the start.
const MixerLibrary* MixerLibrary::Get() {
  // Built on the first call and shared by all later ones. Designated initializers must keep the
  // order in which the struct declares its members.
  static const MixerLibrary table{
      .openAudio = &Mix_OpenAudio,
      .closeAudio = &Mix_CloseAudio,
      .querySpec = &Mix_QuerySpec,
      .allocateChannels = &Mix_AllocateChannels,
      .reserveChannels = &Mix_ReserveChannels,
      .groupChannels = &Mix_GroupChannels,
      .groupOldest = &Mix_GroupOldest,
      .volume = &Mix_Volume,
      .masterVolume = &Mix_MasterVolume,
      .playChannel = &Mix_PlayChannel,
      .playing = &Mix_Playing,
      .pause = &Mix_Pause,
      .resume = &Mix_Resume,
      .haltChannel = &Mix_HaltChannel,
      .loadWavRw = &Mix_LoadWAV_RW,
      .quickLoadRaw = &Mix_QuickLoad_RAW,
      .freeChunk = &Mix_FreeChunk,
      .loadMusRw = &Mix_LoadMUS_RW,
      .freeMusic = &Mix_FreeMusic,
      .playMusic = &Mix_PlayMusic,
      .haltMusic = &Mix_HaltMusic,
      .volumeMusic = &Mix_VolumeMusic,
      .pauseMusic = &Mix_PauseMusic,
      .resumeMusic = &Mix_ResumeMusic,
  };
  return &table;
}

const std::string& MixerLibrary::Problem() {
  static const std::string none;
  return none;
}

// Ignored, as there is no library to open.
void MixerLibrary::OpenInsteadForTests(std::string) {}

}  // namespace engine
