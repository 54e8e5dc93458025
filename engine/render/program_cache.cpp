/*
 * Keeps linked GL programs on disk so that a later run can skip compiling them. Load returns 0
 * whenever the caller must compile, and Store then saves the linked result under the same name and
 * sources. A file holds the magic text, the driver line, the binary format, the binary's length
 * and the binary itself; Load checks them in that order and removes a file that fails. Folder and
 * counts are shared by all calls, and an empty folder turns loading and storing off.
 */
#include "engine/render/program_cache.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/log.h"

namespace engine {
namespace {

// Must change whenever the file layout does, so that files in the older layout are turned away at
// the first check.
constexpr std::string_view MAGIC = "mergeforge program 1\n";

struct CacheState {
  std::filesystem::path folder;
  ProgramCache::Counts counts;
};

// Built on first use; its fields are plain and unlocked, so the calls belong on one thread.
CacheState& S() {
  static CacheState state;
  return state;
}

// Takes the running hash as an argument so that several pieces can be chained into one.
std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string GlString(GLenum which) {
  const auto* text = reinterpret_cast<const char*>(glGetString(which));
  return text ? text : "";
}

// The driver that made a binary; a binary is good only for the same one.
std::string DriverLine() {
  return GlString(GL_VENDOR) + " | " + GlString(GL_RENDERER) + " | " + GlString(GL_VERSION) + "\n";
}

// OpenGL ES 3.0 lets a driver offer no binary formats at all, and then there is nothing to load or
// store.
bool DriverOffersBinaries() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01. GetU32
// reverses it.
void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint32_t GetU32(const char* at) {
  std::uint32_t value = 0;
  // Without the cast through unsigned char, a byte of 0x80 or more could be sign-extended and
  // spoil the higher bits.
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(at[i])} << (8 * i);
  return value;
}

void Discard(const std::filesystem::path& file) {
  // The error code keeps a failed removal from throwing; the result is ignored because the program
  // can be compiled anyway.
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

}  // namespace

void ProgramCache::SetFolder(std::filesystem::path folder) {
  S().folder = std::move(folder);
}

const std::filesystem::path& ProgramCache::Folder() {
  return S().folder;
}

std::filesystem::path ProgramCache::FileFor(std::string_view name, std::string_view vertexSource,
                                            std::string_view fragmentSource) {
  std::uint64_t hash = Fnv1a(0xcbf29ce484222325ull, vertexSource);
  // The zero byte marks where the vertex source ends, so "ab" + "c" and "a" + "bc" hash
  // differently. Its length is given because a plain literal would end at the zero.
  hash = Fnv1a(hash, std::string_view("\0", 1));
  hash = Fnv1a(hash, fragmentSource);
  std::string stem(name);
  for (char& c : stem) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) c = '_';
  }
  // The driver is not part of the name, so a program stored under a new driver replaces the old
  // file.
  return S().folder / fmt::format("{}-{:016x}.bin", stem, hash);
}

GLuint ProgramCache::Load(std::string_view name, std::string_view vertexSource,
                          std::string_view fragmentSource) {
  if (S().folder.empty() || !DriverOffersBinaries()) return 0;
  const std::filesystem::path file = FileFor(name, vertexSource, fragmentSource);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string driver = DriverLine();
  const std::size_t head = MAGIC.size() + driver.size();
  // Passing this guarantees a byte after the magic text, so the next compare starts inside the
  // string; an empty read ends here too.
  if (bytes.compare(0, MAGIC.size(), MAGIC) != 0 || bytes.size() < MAGIC.size() + 1) {
    Log::Warning("program cache: {} is damaged; compiling {} again", file.string(), name);
    Discard(file);
    return 0;
  }
  if (bytes.compare(MAGIC.size(), driver.size(), driver) != 0) {
    Log::Info("program cache: {} was compiled by another driver; compiling it again", name);
    Discard(file);
    return 0;
  }
  // The size test comes first because GetU32 reads without a bounds check. The kept length must
  // match the remaining bytes exactly, so both cut-off and overlong files are dropped.
  if (bytes.size() < head + 8 || GetU32(bytes.data() + head + 4) != bytes.size() - head - 8) {
    Log::Warning("program cache: {} is damaged; compiling {} again", file.string(), name);
    Discard(file);
    return 0;
  }
  const auto format = static_cast<GLenum>(GetU32(bytes.data() + head));
  GLuint program = glCreateProgram();
  glProgramBinary(program, format, bytes.data() + head + 8,
                  static_cast<GLsizei>(bytes.size() - head - 8));
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A driver may refuse a binary even when its identifying strings match, so the link status
  // decides.
  if (ok != GL_TRUE) {
    Log::Warning("program cache: the driver refused the kept {}; compiling it again", name);
    glDeleteProgram(program);
    Discard(file);
    return 0;
  }
  ++S().counts.loaded;
  // The caller owns the program from here on.
  return program;
}

void ProgramCache::Store(GLuint program, std::string_view name, std::string_view vertexSource,
                         std::string_view fragmentSource) {
  if (S().folder.empty() || !DriverOffersBinaries()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<char> binary(static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;
  std::string bytes(MAGIC);
  bytes += DriverLine();
  PutU32(bytes, format);
  PutU32(bytes, static_cast<std::uint32_t>(written));
  // Only the bytes written are kept, since length was just the buffer's capacity.
  bytes.append(binary.data(), static_cast<std::size_t>(written));

  std::error_code ec;
  std::filesystem::create_directories(S().folder, ec);
  const std::filesystem::path file = FileFor(name, vertexSource, fragmentSource);
  // Written aside and renamed, so that a run stopped half-way leaves no half file under the name.
  std::filesystem::path partial = file;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      Log::Warning("program cache: cannot write {}; {} is compiled again next time",
                   partial.string(), name);
      // Closed before removal, as some platforms will not delete an open file.
      out.close();
      Discard(partial);
      return;
    }
  }
  // The partial file sits in the same folder, so the rename stays on one file system and replaces
  // any earlier file.
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    Log::Warning("program cache: cannot keep {}: {}", file.string(), ec.message());
    Discard(partial);
    return;
  }
  ++S().counts.stored;
}

ProgramCache::Counts ProgramCache::counts() {
  return S().counts;
}

void ProgramCache::ResetCounts() {
  S().counts = {};
}

}  // namespace engine
