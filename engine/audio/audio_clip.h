// A sound the game can play: a name and the samples of a WAV or Ogg Vorbis file (or of a WAV image
// built in memory). As a sound effect the samples are decoded into the mixer's format the first
// time the clip plays, so clips can be loaded before the sound device opens, and a game without a
// device (or one nobody hears) keeps its clips empty; as music the clip is streamed instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/wav_pcm.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // A missing or unreadable file gives a clip that stays silent (logged when it is first played).
  static AudioClipPtr Load(const std::filesystem::path& path);
  // A clip from the bytes of a whole WAV file.
  static AudioClipPtr FromWav(std::string name, std::vector<std::uint8_t> wavBytes);
  // A mono clip of 16-bit samples.
  static AudioClipPtr FromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                  int sampleRate);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }
  // The decoded chunk, or null while no device is open or the data cannot be decoded.
  Mix_Chunk* Chunk() const;
  // Starts reading the clip on a worker thread while a device is open, so that a long clip (the
  // music) is ready by the time it first plays instead of holding up that frame; Chunk() waits for
  // the worker only if it has not finished by then, and makes the chunk on the calling thread.
  // The worker makes no SDL call at all: SDL 2.26 does not lock its hint list, which its WAV
  // loader reads while the main thread's video and window set-up adds to it.
  void DecodeAhead() const;
  // A new stream of the clip for the mixer's music channel, decoded as it plays from the file (an
  // in-memory image from the clip's own bytes): the half-minute tune decoded whole would hold 1.4
  // MB. Null while nobody hears the mixer, and for a clip that cannot be read (logged once, as a
  // failed decode is). The caller frees it with the mixer's freeMusic.
  Mix_Music* OpenStream() const;
  // Drops the decoded chunk (the mixer is closing; its format may change on the next open).
  void Release() const;
  // How many clips hold decoded samples (or are being read ahead) now.
  static std::size_t DecodedCount();

 private:
  AudioClip(std::string name, std::filesystem::path path, std::vector<std::uint8_t> bytes);
  Mix_Chunk* Decode(std::string& error) const;
  // Main thread: the chunk of what a worker read. Samples already in the mixer's format are played
  // from the clip's own memory; any others SDL converts here.
  Mix_Chunk* ChunkOf(std::vector<std::uint8_t> file, const WavPcm& pcm, std::string& error) const;
  // Takes a finished decode as the clip's chunk, or marks the clip failed and logs why.
  void Collect(Mix_Chunk* chunk, const std::string& error) const;

  std::string name_;
  std::filesystem::path path_;
  std::vector<std::uint8_t> bytes_;  // an in-memory WAV image, when there is no path
  mutable Mix_Chunk* chunk_ = nullptr;
  // A file read ahead on a worker: its bytes (none for an in-memory image) and where its samples
  // are.
  struct ReadAhead {
    std::vector<std::uint8_t> file;
    WavPcm pcm;
  };
  mutable std::future<ReadAhead> decoding_;
  mutable std::vector<std::uint8_t> samples_;  // the file a chunk of ours plays from, when it does
  mutable bool failed_ = false;                // a decode failed once: not retried or logged again
};

// The bytes of a 16-bit mono PCM WAV file holding these samples.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace engine
