/*
 * Turns an Ogg Vorbis stream held in memory into the bytes of a 16-bit WAV file when MF_OGG_CLIPS
 * is defined; without it the conversion yields nothing. The vorbisfile library pulls its input
 * through callbacks that share one Reader, a cursor over the caller's bytes. Samples are decoded
 * first, behind a gap of 44 bytes, and the header, which needs their total size, is copied into
 * that gap last. A stream that cannot be opened or decoded gives an empty vector.
 */
#include "engine/audio/ogg_pcm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef MF_OGG_CLIPS
#include <vorbis/vorbisfile.h>
#endif

namespace engine {

bool IsOgg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

#ifndef MF_OGG_CLIPS
// A build that ships WAV has no decoder here; SDL's own decodes any Ogg on the main thread.
std::vector<std::uint8_t> OggToWav(std::span<const std::uint8_t>) {
  return {};
}
#else
namespace {

// Borrows the bytes, so they must outlive the decoder. The cursor stays between 0 and the size,
// which the subtraction in Read relies on.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

std::size_t Read(void* out, std::size_t size, std::size_t count, void* source) {
  auto& r = *static_cast<Reader*>(source);
  const std::size_t n = std::min(size * count, r.bytes.size() - r.at);
  std::memcpy(out, r.bytes.data() + r.at, n);
  r.at += n;
  return size ? n / size : 0;
}

// A target outside the bytes is refused and leaves the cursor where it was; the very end is
// allowed.
int Seek(void* source, ogg_int64_t offset, int whence) {
  auto& r = *static_cast<Reader*>(source);
  ogg_int64_t base = whence == SEEK_CUR   ? static_cast<ogg_int64_t>(r.at)
                     : whence == SEEK_END ? static_cast<ogg_int64_t>(r.bytes.size())
                                          : 0;
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(r.bytes.size())) return -1;
  r.at = static_cast<std::size_t>(to);
  return 0;
}

long Tell(void* source) {
  return static_cast<long>(static_cast<Reader*>(source)->at);
}

// Low byte first on any host: 22050 (0x5622) in 4 bytes becomes 22 56 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Tag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> OggToWav(std::span<const std::uint8_t> ogg) {
  if (!IsOgg(ogg)) return {};
  Reader reader{ogg};
  OggVorbis_File file;
  // No close callback, since the reader owns nothing.
  const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return {};
  const vorbis_info* info = ov_info(&file, -1);
  const int channels = info ? info->channels : 0;
  const long rate = info ? info->rate : 0;
  std::vector<std::uint8_t> out;
  if (channels > 0 && rate > 0) {
    out.resize(44);  // the header, written once the length is known
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    // Only saves reallocations; the loop below decides the real length.
    if (frames > 0) out.reserve(44 + static_cast<std::size_t>(frames) * channels * 2);
    char buffer[8192];
    int section = 0;
    for (;;) {
      const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
      if (got == 0) break;
      if (got < 0) {  // a damaged stream: nothing rather than a part
        out.clear();
        break;
      }
      out.insert(out.end(), buffer, buffer + got);
    }
  }
  // Runs on every path after a successful open, or the decoder's memory would leak.
  ov_clear(&file);
  if (out.size() <= 44) return {};
  const auto dataBytes = static_cast<std::uint32_t>(out.size() - 44);
  std::vector<std::uint8_t> head;
  Tag(head, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
  PutLe(head, 36 + dataBytes, 4);
  Tag(head, "WAVE");
  Tag(head, "fmt ");
  PutLe(head, 16, 4);
  PutLe(head, 1, 2);  // PCM
  PutLe(head, static_cast<std::uint32_t>(channels), 2);
  PutLe(head, static_cast<std::uint32_t>(rate), 4);
  PutLe(head, static_cast<std::uint32_t>(rate * channels * 2), 4);
  PutLe(head, static_cast<std::uint32_t>(channels * 2), 2);
  PutLe(head, 16, 2);
  Tag(head, "data");
  PutLe(head, dataBytes, 4);
  std::copy(head.begin(), head.end(), out.begin());
  return out;
}

#endif

}  // namespace engine
