// The game's sound output over SDL_mixer: one music track that loops and outlives scene changes
// (streamed from its file on the mixer's music channel), one-shot sounds, and three volume factors
// (music, sounds, interface sounds). Without a sound device the game is silent: Init logs a
// warning and every call still keeps its state. So it is on SDL's dummy driver (a headless run's),
// where nothing is decoded for ears that are not there and SDL2_mixer is not even loaded
// (engine/audio/mixer_library.h); and so it is, logged as an error, when that library cannot be
// opened.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class SoundManager {
 public:
  SoundManager() = delete;

  // Opens the device once; later calls do nothing. False when the game will be silent.
  static bool Init();
  static void Shutdown();
  // True once a device is open, SDL's dummy one included (which gets no mixer).
  static bool IsOpen();
  // True when the mixer runs and what it plays reaches an output (not SDL's dummy driver). While
  // nobody hears it, music and sounds keep every state and volume but are neither decoded nor
  // mixed.
  static bool IsHeard();

  // Loops the clip. The clip that is already the music goes on from where it is, unless
  // restartSameMusic was set.
  static void PlayMusic(const AudioClipPtr& clip, float volume = 1);
  static void StopMusic();
  static const AudioClipPtr& CurrentMusic();
  // How many times a music track was started from its beginning (it stays the same while the
  // same music is asked for again).
  static int MusicStarts();
  static void SetRestartSameMusic(bool restart);

  // A sound effect at volume (0..1) times the sound factor.
  static void PlayOneShot(const AudioClipPtr& clip, float volume = 1);
  // An interface sound (button clicks) at volume times the interface factor.
  static void PlayUiOneShot(const AudioClipPtr& clip, float volume = 1);

  // Factors from 0 (silent) to 1; they apply at once to what is playing.
  static void SetMusicVolume(float factor);
  static void SetSoundVolume(float factor);
  static void SetUiVolume(float factor);
  static float MusicVolume();
  static float SoundVolume();
  static float UiVolume();

  // Silences everything without touching the volume factors the settings keep (a --mute run).
  static void SetMuted(bool muted);
  static bool IsMuted();
  // Holds every channel where it is, music included (a minimised window), and lets it go on.
  static void SetPaused(bool paused);
  static bool IsPaused();

  // The mixer's volume (0..128) of the music, for tests; 0 without a device and while muted.
  static int MusicChannelVolume();

 private:
  static void PlayOn(const AudioClipPtr& clip, float volume, bool ui);
  static void ApplyVolumes();
};

}  // namespace engine
