#include "tools/synth/ogg_vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace synth {

namespace {

// Variable bit rate at this quality (-0.1 to 1) keeps hits and the tune clean at 22 kHz mono,
// about 40 kbit/s.
constexpr float QUALITY = 0.3f;
constexpr int BLOCK = 1024;

void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

std::string OggVorbis(const Buffer& buffer) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, RATE, QUALITY) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "mergeforge_synth");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed serial number keeps the files the same from build to build.
  ogg_stream_init(&stream, 0x4d46);

  std::string out;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  // The headers stand on pages of their own, so that audio starts on a fresh page.
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    const std::size_t count = std::min<std::size_t>(BLOCK, buffer.size() - at);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    } else {
      float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::size_t i = 0; i < count; ++i) {
        const float s = buffer[at + i];
        channels[0][i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      at += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (count == 0 && !ended) {
      // The last packets went in without filling a page.
      while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
      ended = true;
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace synth
