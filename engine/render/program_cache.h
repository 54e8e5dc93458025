// Linked programs kept on disk between runs (glProgramBinary), so that a start compiles only what
// changed. Each file is tied to the driver that made it (its vendor, renderer and version strings)
// and to the program's sources; one made by another driver, damaged or refused is logged, deleted
// and compiled again. Off until a folder is set, and wherever the driver offers no binary format.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/render/gl.h"

namespace engine {

class ProgramCache {
 public:
  // An empty folder turns the cache off. Made when the first program is kept.
  static void SetFolder(std::filesystem::path folder);
  static const std::filesystem::path& Folder();

  // A linked program from the kept file for these sources, or 0 when there is none to use.
  static GLuint Load(std::string_view name, std::string_view vertexSource,
                     std::string_view fragmentSource);
  // Keeps a program just linked from these sources (its link asked for a retrievable binary).
  static void Store(GLuint program, std::string_view name, std::string_view vertexSource,
                    std::string_view fragmentSource);
  // The file a program of these sources is kept in (tests look at it).
  static std::filesystem::path FileFor(std::string_view name, std::string_view vertexSource,
                                       std::string_view fragmentSource);

  // How many programs came from files since the last reset, and how many were kept.
  struct Counts {
    int loaded = 0;
    int stored = 0;
  };
  static Counts counts();
  static void ResetCounts();
};

}  // namespace engine
