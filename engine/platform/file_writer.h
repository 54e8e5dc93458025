// The one way the project writes a whole file (pictures, dumps, exports, built sheets): a reader
// never sees half of a regular file, a device or a pipe named as the target is written in place
// instead of being replaced by a plain file, and a symbolic link writes the file it points to.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class FileWriter {
 public:
  FileWriter() = delete;

  // Writes the bytes as the whole content of the file and returns an empty text, or the reason it
  // could not (nothing of a regular target is changed then, and no temporary file is left).
  // A regular or missing target gets a temporary file of a unique name, made exclusively in the
  // target's folder, written, synced and renamed onto it; its folders are made when missing.
  // A character device or a pipe (such as /dev/stdout) is written in place; a folder, a block
  // device or a socket is refused, since no whole file can stand there.
  static std::string Write(const std::filesystem::path& file, std::span<const std::byte> bytes);
  static std::string Write(const std::filesystem::path& file, std::string_view text);
};

}  // namespace engine
