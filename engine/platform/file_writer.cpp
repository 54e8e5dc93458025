#include "engine/platform/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/platform/text_excerpt.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The kernel's own limit on links followed while resolving one name.
constexpr int MAX_LINK_HOPS = 40;
constexpr int MAX_TEMP_ATTEMPTS = 16;

std::string Quoted(const fs::path& path) {
  return TextExcerpt::Cut(path.string());
}

std::string SystemReason(int error) {
  return std::generic_category().message(error);
}

// A reader that went away must fail the write, not kill the program with SIGPIPE: the signal is
// held back on this thread while writing and a pending one this write raised is taken away.
class HeldBrokenPipe {
 public:
  HeldBrokenPipe() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  }
  ~HeldBrokenPipe() {
    if (!wasPending_) {
      timespec none{};
      while (sigtimedwait(&pipeOnly_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  HeldBrokenPipe(const HeldBrokenPipe&) = delete;
  HeldBrokenPipe& operator=(const HeldBrokenPipe&) = delete;

 private:
  sigset_t pipeOnly_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

// Returns 0, or the errno of the write that failed.
int WriteWhole(int fd, std::span<const std::byte> bytes) {
  HeldBrokenPipe held;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Follows the links at the name itself (links among the folders above are the kernel's business),
// so that a link is written through to its target instead of being replaced.
std::optional<fs::path> FollowLinks(fs::path path, std::string& error) {
  for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      error = fmt::format("cannot look at {}: {}", Quoted(path), SystemReason(errno));
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path target = fs::read_symlink(path, ec);
    if (ec) {
      error = fmt::format("cannot read the link {}: {}", Quoted(path), ec.message());
      return std::nullopt;
    }
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  error = fmt::format("{}: too many symbolic links", Quoted(path));
  return std::nullopt;
}

std::string WriteInPlace(const fs::path& file, std::span<const std::byte> bytes) {
  // Non-blocking only for the open: a pipe nobody reads fails at once instead of hanging the game.
  int fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENXIO) return fmt::format("cannot write {}: no program reads it", Quoted(file));
    return fmt::format("cannot open {}: {}", Quoted(file), SystemReason(errno));
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  int failure = WriteWhole(fd, bytes);
  if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure != 0) return fmt::format("cannot write {}: {}", Quoted(file), SystemReason(failure));
  return {};
}

std::string RandomSuffix() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return fmt::format("{:012x}", random() & 0xffffffffffffULL);
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Replace(const fs::path& file, const struct stat* existing,
                    std::span<const std::byte> bytes) {
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fmt::format("cannot make the folder {}: {}", Quoted(folder), ec.message());

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < MAX_TEMP_ATTEMPTS && fd < 0; ++attempt) {
    temp = folder / ("." + file.filename().string() + "." + RandomSuffix() + ".tmp");
    // O_EXCL with O_NOFOLLOW: a name planted beforehand, link or not, is never opened.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return fmt::format("cannot create a file in {}: {}", Quoted(folder), SystemReason(errno));
    }
  }
  if (fd < 0) return fmt::format("cannot find a free temporary name in {}", Quoted(folder));

  int failure = 0;
  if (existing) ::fchmod(fd, existing->st_mode & 07777);
  failure = WriteWhole(fd, bytes);
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure == 0 && ::rename(temp.c_str(), file.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temp.c_str());
    return fmt::format("cannot write {}: {}", Quoted(file), SystemReason(failure));
  }
  SyncFolder(folder);
  return {};
}

// What stands at a name that is not a regular file: written in place, or refused.
std::string WriteSpecial(const fs::path& file, const struct stat& st,
                         std::span<const std::byte> bytes) {
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return WriteInPlace(file, bytes);
  if (S_ISDIR(st.st_mode)) return fmt::format("cannot write {}: it is a folder", Quoted(file));
  if (S_ISBLK(st.st_mode)) {
    return fmt::format("refusing to write {}: it is a block device, which a file would damage",
                       Quoted(file));
  }
  return fmt::format("cannot write {}: it is neither a file, a pipe nor a character device",
                     Quoted(file));
}

}  // namespace

std::string FileWriter::Write(const fs::path& file, std::span<const std::byte> bytes) {
  if (file.empty()) return "cannot write a file without a name";
  // A pipe or a terminal behind /dev/stdout is reached through a link whose text names no file
  // ("pipe:[1234]"): what is not a regular file is opened through the name as given.
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return WriteSpecial(file, st, bytes);
  std::string error;
  std::optional<fs::path> target = FollowLinks(file, error);
  if (!target) return error;
  if (::stat(target->c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      return fmt::format("cannot look at {}: {}", Quoted(*target), SystemReason(errno));
    }
    return Replace(*target, nullptr, bytes);
  }
  if (!S_ISREG(st.st_mode)) return WriteSpecial(*target, st, bytes);
  return Replace(*target, &st, bytes);
}

std::string FileWriter::Write(const fs::path& file, std::string_view text) {
  return Write(file, std::as_bytes(std::span(text.data(), text.size())));
}

}  // namespace engine
