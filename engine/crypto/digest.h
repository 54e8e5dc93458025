// Message digests over OpenSSL, as upper-case hexadecimal (two characters per byte, in byte order).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class Digest {
 public:
  Digest() = delete;

  // 32 characters.
  static std::string Md5(std::span<const std::uint8_t> bytes);
  // 64 characters.
  static std::string Sha256(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
