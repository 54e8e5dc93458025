#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <set>
#include <system_error>

#include "engine/audio/mixer_library.h"
#include "engine/audio/ogg_pcm.h"
#include "engine/audio/sound_manager.h"
#include "engine/platform/background.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Clips holding a decoded chunk, so that closing the mixer can free them all. Never destroyed:
// clips kept in other static caches are released during exit, in no particular order.
std::set<const AudioClip*>& Decoded() {
  static auto* clips = new std::set<const AudioClip*>;
  return *clips;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::filesystem::path path, std::vector<std::uint8_t> bytes)
    : name_(std::move(name)), path_(std::move(path)), bytes_(std::move(bytes)) {}

AudioClip::~AudioClip() {
  Release();
}

AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip(path.stem().string(), path, {}));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Warning("Sound clip not found: {} (it stays silent)", path.string());
    clip->failed_ = true;
  }
  return clip;
}

AudioClipPtr AudioClip::FromWav(std::string name, std::vector<std::uint8_t> wavBytes) {
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, std::move(wavBytes)));
}

AudioClipPtr AudioClip::FromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                    int sampleRate) {
  return FromWav(std::move(name), EncodeWav(samples, sampleRate));
}

namespace {

// The mixer converts into a buffer sized for its worst case, several times the samples (22 MB for
// the half-minute tune), and keeps all of it; only the samples are kept here.
Mix_Chunk* Fitted(Mix_Chunk* chunk) {
  if (chunk && chunk->allocated) {
    if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) {
      chunk->abuf = static_cast<Uint8*>(fitted);
    }
  }
  return chunk;
}

Mix_Chunk* FromMemory(std::span<const std::uint8_t> image) {
  return MixerLibrary::Get()->loadWavRw(
      SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1);
}

}  // namespace

Mix_Chunk* AudioClip::Decode(std::string& error) const {
  Mix_Chunk* chunk = nullptr;
  if (!path_.empty()) {
    chunk = MixerLibrary::Get()->loadWavRw(SDL_RWFromFile(path_.string().c_str(), "rb"), 1);
  } else if (!bytes_.empty()) {
    chunk = FromMemory(bytes_);
  }
  if (!chunk) error = SDL_GetError();
  return Fitted(chunk);
}

Mix_Chunk* AudioClip::ChunkOf(std::vector<std::uint8_t> file, const WavPcm& pcm,
                              std::string& error) const {
  const std::span<const std::uint8_t> image = path_.empty() ? std::span(bytes_) : std::span(file);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  MixerLibrary::Get()->querySpec(&frequency, &format, &channels);
  if (pcm.Is16BitPcm() && format == AUDIO_S16LSB && pcm.sampleRate == frequency &&
      pcm.channels == channels && pcm.dataSize > 0) {
    // The mixer plays these bytes as they are and never frees them: they stay with the clip.
    Uint8* samples = const_cast<Uint8*>(image.data()) + pcm.dataOffset;
    Mix_Chunk* chunk =
        MixerLibrary::Get()->quickLoadRaw(samples, static_cast<Uint32>(pcm.dataSize));
    if (chunk && !path_.empty()) samples_ = std::move(file);
    if (chunk) return chunk;
  }
  Mix_Chunk* chunk = image.empty() ? nullptr : FromMemory(image);
  if (!chunk) error = image.empty() ? "the file cannot be read" : SDL_GetError();
  return Fitted(chunk);
}

void AudioClip::Collect(Mix_Chunk* chunk, const std::string& error) const {
  chunk_ = chunk;
  if (!chunk_) {
    failed_ = true;
    Decoded().erase(this);
    Log::Error("Sound clip {} cannot be decoded: {}", name_, error);
    return;
  }
  Decoded().insert(this);
}

Mix_Chunk* AudioClip::Chunk() const {
  if (decoding_.valid()) {
    ReadAhead read = decoding_.get();
    std::string error;
    Collect(ChunkOf(std::move(read.file), read.pcm, error), error);
    return chunk_;
  }
  if (chunk_ || failed_ || !SoundManager::IsHeard()) return chunk_;
  std::string error;
  Collect(Decode(error), error);
  return chunk_;
}

Mix_Music* AudioClip::OpenStream() const {
  if (failed_ || !SoundManager::IsHeard()) return nullptr;
  SDL_RWops* source = nullptr;
  if (!path_.empty()) {
    source = SDL_RWFromFile(path_.string().c_str(), "rb");
  } else if (!bytes_.empty()) {
    source = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  } else {
    SDL_SetError("the clip holds no samples");
  }
  // The stream owns its source from here, and closes it when it fails or is freed.
  Mix_Music* music = source ? MixerLibrary::Get()->loadMusRw(source, 1) : nullptr;
  if (!music) {
    failed_ = true;
    Log::Error("Sound clip {} cannot be streamed: {}", name_, SDL_GetError());
  }
  return music;
}

void AudioClip::DecodeAhead() const {
  if (chunk_ || failed_ || decoding_.valid() || !SoundManager::IsHeard()) return;
  // Listed at once, so that closing the mixer waits for the worker before it frees anything.
  Decoded().insert(this);
  // Plain file reading and parsing, no SDL: see the header.
  decoding_ = RunInBackground([this] {
    ReadAhead read;
    if (!path_.empty()) read.file = WavPcm::ReadFile(path_);
    // A shipped Ogg clip becomes samples here, so the main thread only hands them to the mixer.
    if (IsOgg(read.file)) {
      if (std::vector<std::uint8_t> wav = OggToWav(read.file); !wav.empty()) {
        read.file = std::move(wav);
      }
    }
    read.pcm = WavPcm::Parse(path_.empty() ? std::span(bytes_) : std::span(read.file));
    return read;
  });
}

void AudioClip::Release() const {
  // A read still running is waited for (it uses the clip) and dropped: the next device may want
  // another format.
  if (decoding_.valid()) decoding_.get();
  Decoded().erase(this);
  if (chunk_) {
    if (const MixerLibrary* mix = MixerLibrary::Get()) mix->freeChunk(chunk_);
  }
  chunk_ = nullptr;
  samples_ = {};
}

std::size_t AudioClip::DecodedCount() {
  return Decoded().size();
}

// Called by SoundManager::Shutdown before the mixer closes.
void ReleaseAllDecodedClips() {
  auto clips = Decoded();
  for (const AudioClip* clip : clips) clip->Release();
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  PutLe(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
  PutLe(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  tag("data");
  PutLe(out, dataBytes, 4);
  for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace engine
