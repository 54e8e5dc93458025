/*
 * Walks bytes one UTF-8 sequence at a time. Decode and IsValid both step by SequenceLength, so
 * they agree on what is well-formed.
 */
#include "engine/platform/utf8.h"

namespace engine {
namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at bytes[i], or 0 when it is not one.
std::size_t SequenceLength(std::span<const std::uint8_t> bytes, std::size_t i) {
  const std::uint8_t b = bytes[i];
  if (b < 0x80) return 1;
  std::size_t length = 0;
  // The bounds of the second byte exclude overlong forms, surrogates and code points past U+10FFFF.
  std::uint8_t low = 0x80, high = 0xBF;
  // C0 and C1 could only start overlong forms, so they end in the 0 below, as stray continuation
  // bytes do.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Tested before the later bytes are read, so a sequence cut short by the end of the input never
  // reads past it.
  if (i + length > bytes.size()) return 0;
  if (bytes[i + 1] < low || bytes[i + 1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string Utf8::Decode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = SequenceLength(bytes, i);
    if (length == 0) {
      text += REPLACEMENT;
      // Only one byte is skipped, so a good character after a broken one survives: E2 82 41 gives
      // two replacements and then "A".
      ++i;
    } else {
      text.append(reinterpret_cast<const char*>(bytes.data() + i), length);
      i += length;
    }
  }
  return text;
}

bool Utf8::IsValid(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// The span points into the text and is valid only as long as its characters are.
std::span<const std::uint8_t> Utf8::BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace engine
