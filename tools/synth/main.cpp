// Writes every sound clip of the game into the folder given, as 16-bit mono WAV files or (in a
// build that has the Vorbis encoder) as Ogg Vorbis files:
//   mergeforge_synth [--ogg] <folder> [name ...]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/file_writer.h"
#include "tools/synth/clips.h"
#ifdef MF_SYNTH_OGG
#include "tools/synth/ogg_vorbis.h"
#endif

namespace {

// The tool stands alone (no engine), so the clips are made before and apart from the game's
// libraries; the engine reads these files with SDL_mixer.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::string Wav(const synth::Buffer& buffer) {
  const auto dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
  std::string out = "RIFF";
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, synth::RATE, 4);
  PutLe(out, synth::RATE * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  for (float s : buffer) {
    float c = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
    PutLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767))), 2);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool ogg = argc > 1 && std::string(argv[1]) == "--ogg";
  if (ogg) ++first;
#ifndef MF_SYNTH_OGG
  if (ogg) {
    std::fprintf(stderr, "%s: this build has no Vorbis encoder; WAV only\n", argv[0]);
    return 2;
  }
#endif
  if (argc < first + 1) {
    std::fprintf(stderr, "usage: %s [--ogg] <folder> [clip name ...]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[first];
  std::set<std::string> only(argv + first + 1, argv + argc);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  int failures = 0;
  for (const synth::ClipRecipe& clip : synth::AllClips()) {
    if (!only.empty() && !only.count(clip.name)) continue;
#ifdef MF_SYNTH_OGG
    const std::string bytes = ogg ? synth::OggVorbis(clip.render()) : Wav(clip.render());
#else
    const std::string bytes = Wav(clip.render());
#endif
    const auto path = folder / (clip.name + (ogg ? ".ogg" : ".wav"));
    if (bytes.empty()) {
      std::fprintf(stderr, "cannot encode %s\n", path.c_str());
      ++failures;
      continue;
    }
    if (std::string error = engine::FileWriter::Write(path, bytes); !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
