#include "engine/audio/sound_manager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/audio/alsa_quiet.h"
#include "engine/audio/mixer_library.h"
#include "engine/platform/log.h"

namespace engine {

void ReleaseAllDecodedClips();

namespace {

// The game's clips are all made at 22050 Hz in mono (tools/synth), so the mixer runs in that
// format: a clip is played as it was made, with no resampling when it is first decoded and a
// quarter of the memory a 44.1 kHz stereo copy would hold. A device that wants another format gets
// it from SDL or the sound server, as before. Half the samples a buffer keep the 23 ms of latency
// of 1024 at 44.1 kHz.
constexpr int OUTPUT_FREQUENCY = 22050;
constexpr int OUTPUT_CHANNELS = 1;
constexpr int OUTPUT_BUFFER_SAMPLES = 512;
// The music has the mixer's music channel to itself; these are the sound effects'.
constexpr int CHANNELS = 23;
constexpr int EFFECT_GROUP = 1;

struct ChannelUse {
  float volume = 1;
  bool ui = false;
};

struct State {
  bool triedInit = false;
  bool open = false;
  // The mixer, while a device someone hears is open; null otherwise.
  const MixerLibrary* mix = nullptr;
  // Open on a driver whose output reaches someone: SDL's dummy driver plays into nothing.
  bool heard = false;
  bool ownsAudioSubsystem = false;
  AudioClipPtr music;
  // The music's stream while it plays on a mixer.
  Mix_Music* musicStream = nullptr;
  float musicVolume = 1;
  int musicStarts = 0;
  bool restartSameMusic = false;
  float musicFactor = 1;
  float soundFactor = 1;
  float uiFactor = 1;
  bool muted = false;
  bool paused = false;
  std::array<ChannelUse, CHANNELS> channels{};
};

State& S() {
  static State state;
  return state;
}

float Clamp01(float v) {
  if (!(v >= 0)) return 0;  // also NaN
  return std::min(v, 1.0f);
}

int MixVolume(float v) {
  return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

int MusicMixVolume() {
  const State& s = S();
  // The master volume leaves the music channel alone.
  return s.muted ? 0 : MixVolume(s.musicVolume * s.musicFactor);
}

void StopMusicStream() {
  State& s = S();
  if (!s.musicStream) return;
  s.mix->haltMusic();
  s.mix->freeMusic(s.musicStream);
  s.musicStream = nullptr;
}

void StartMusicStream() {
  State& s = S();
  // Music nobody hears is not read at all.
  if (!s.heard || !s.music) return;
  // Streamed, not decoded whole: the tune is by far the largest clip. The decoder goes back to
  // the start within the same mix, so the loop has no gap.
  s.musicStream = s.music->OpenStream();
  if (!s.musicStream) return;
  s.mix->volumeMusic(MusicMixVolume());
  if (s.mix->playMusic(s.musicStream, -1) != 0) {
    Log::Warning("Music {} cannot play: {}", s.music->name(), SDL_GetError());
    s.mix->freeMusic(s.musicStream);
    s.musicStream = nullptr;
    return;
  }
  if (s.paused) s.mix->pauseMusic();
}

// SDL_mixer stamps a pause with SDL_GetTicks() and reads a stamp of 0 as "not paused", so a pause
// within the first millisecond after SDL started would not hold.
void PauseAll() {
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  S().mix->pause(-1);
  S().mix->pauseMusic();
}

int FreeEffectChannel() {
  const State& s = S();
  for (int c = 0; c < CHANNELS; ++c) {
    if (!s.mix->playing(c)) return c;
  }
  // All busy: the oldest sound makes way, as a crowded battle would never miss the newest hit.
  return s.mix->groupOldest(EFFECT_GROUP);
}

}  // namespace

bool SoundManager::Init() {
  State& s = S();
  if (s.triedInit) return s.open;
  s.triedInit = true;
  QuietAlsa();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning("No sound device ({}): the game is silent", SDL_GetError());
      return false;
    }
    s.ownsAudioSubsystem = true;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  const std::string_view name = driver ? driver : "";
  // The dummy driver drops what it is given: nothing is mixed for it, so the mixer is not even
  // loaded. The disk driver writes what it mixes to a file someone may listen to.
  if (name == "dummy") {
    Log::Warning("Sound driver \"dummy\" has no sound device: the game is silent");
    s.open = true;
    return true;
  }
  s.mix = MixerLibrary::Get();
  if (!s.mix) {
    Log::Error("No sound mixer ({}): the game is silent", MixerLibrary::Problem());
  } else if (s.mix->openAudio(OUTPUT_FREQUENCY, AUDIO_S16SYS, OUTPUT_CHANNELS,
                              OUTPUT_BUFFER_SAMPLES) != 0) {
    Log::Warning("No sound device ({}): the game is silent", SDL_GetError());
    s.mix = nullptr;
  }
  if (!s.mix) {
    if (s.ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.ownsAudioSubsystem = false;
    return false;
  }
  s.open = true;
  s.heard = true;
  // The mixer closes before the static clip caches go away at exit, whatever the host does.
  static bool exitHook = (std::atexit([] { SoundManager::Shutdown(); }), true);
  (void)exitHook;
  if (name == "disk") {
    // SDL's own default name when none is set; the mix lands there in the working folder.
    const char* file = SDL_getenv("SDL_DISKAUDIOFILE");
    Log::Info("Sound driver \"disk\" writes the mix to {}", file && *file ? file : "sdlaudio.raw");
  } else {
    Log::Info("Sound device open (driver \"{}\")", name);
  }
  s.mix->allocateChannels(CHANNELS);
  s.mix->groupChannels(0, CHANNELS - 1, EFFECT_GROUP);
  s.mix->masterVolume(s.muted ? 0 : MIX_MAX_VOLUME);
  if (s.paused) PauseAll();
  StartMusicStream();  // music asked for before the device opened
  return true;
}

void SoundManager::SetMuted(bool muted) {
  State& s = S();
  s.muted = muted;
  if (!s.mix) return;
  s.mix->masterVolume(muted ? 0 : MIX_MAX_VOLUME);
  s.mix->volumeMusic(MusicMixVolume());
}

bool SoundManager::IsMuted() {
  return S().muted;
}

void SoundManager::SetPaused(bool paused) {
  State& s = S();
  if (s.paused == paused) return;
  s.paused = paused;
  if (!s.mix) return;
  if (paused) {
    PauseAll();
  } else {
    s.mix->resume(-1);
    s.mix->resumeMusic();
  }
}

bool SoundManager::IsPaused() {
  return S().paused;
}

void SoundManager::Shutdown() {
  State& s = S();
  if (s.mix) {
    StopMusicStream();
    s.mix->haltChannel(-1);
    ReleaseAllDecodedClips();
    s.mix->closeAudio();
  }
  if (s.ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.mix = nullptr;
  s.open = false;
  s.heard = false;
  s.ownsAudioSubsystem = false;
  s.triedInit = false;
  s.music.reset();
}

bool SoundManager::IsOpen() {
  return S().open;
}

bool SoundManager::IsHeard() {
  return S().heard;
}

void SoundManager::PlayMusic(const AudioClipPtr& clip, float volume) {
  State& s = S();
  if (!clip) {
    Log::Warning("PlayMusic without a clip: ignored");
    return;
  }
  s.musicVolume = Clamp01(volume);
  if (s.music == clip && !s.restartSameMusic) {
    if (s.mix) s.mix->volumeMusic(MusicMixVolume());
    return;
  }
  if (s.mix) StopMusicStream();
  s.music = clip;
  ++s.musicStarts;
  StartMusicStream();
}

void SoundManager::StopMusic() {
  State& s = S();
  if (s.mix) StopMusicStream();
  s.music.reset();
}

const AudioClipPtr& SoundManager::CurrentMusic() {
  return S().music;
}

int SoundManager::MusicStarts() {
  return S().musicStarts;
}

void SoundManager::SetRestartSameMusic(bool restart) {
  S().restartSameMusic = restart;
}

void SoundManager::PlayOneShot(const AudioClipPtr& clip, float volume) {
  PlayOn(clip, volume, false);
}

void SoundManager::PlayUiOneShot(const AudioClipPtr& clip, float volume) {
  PlayOn(clip, volume, true);
}

void SoundManager::PlayOn(const AudioClipPtr& clip, float volume, bool ui) {
  State& s = S();
  if (!clip) {
    Log::Warning("PlaySound without a clip: ignored");
    return;
  }
  // A sound nobody hears is not decoded (a headless fight plays hundreds); a clip missing from
  // disk was already logged when the library found it absent.
  if (!s.heard) return;
  Mix_Chunk* chunk = clip->Chunk();
  if (!chunk) return;
  const int channel = FreeEffectChannel();
  if (channel < 0 || channel >= CHANNELS) return;
  s.channels[channel] = {Clamp01(volume), ui};
  s.mix->volume(channel, MixVolume(s.channels[channel].volume * (ui ? s.uiFactor : s.soundFactor)));
  s.mix->playChannel(channel, chunk, 0);
}

void SoundManager::ApplyVolumes() {
  State& s = S();
  if (!s.mix) return;
  s.mix->volumeMusic(MusicMixVolume());
  for (int c = 0; c < CHANNELS; ++c) {
    const ChannelUse& use = s.channels[c];
    s.mix->volume(c, MixVolume(use.volume * (use.ui ? s.uiFactor : s.soundFactor)));
  }
}

void SoundManager::SetMusicVolume(float factor) {
  S().musicFactor = Clamp01(factor);
  ApplyVolumes();
}

void SoundManager::SetSoundVolume(float factor) {
  S().soundFactor = Clamp01(factor);
  ApplyVolumes();
}

void SoundManager::SetUiVolume(float factor) {
  S().uiFactor = Clamp01(factor);
  ApplyVolumes();
}

float SoundManager::MusicVolume() {
  return S().musicFactor;
}

float SoundManager::SoundVolume() {
  return S().soundFactor;
}

float SoundManager::UiVolume() {
  return S().uiFactor;
}

int SoundManager::MusicChannelVolume() {
  const State& s = S();
  return s.mix ? s.mix->volumeMusic(-1) : 0;
}

}  // namespace engine
