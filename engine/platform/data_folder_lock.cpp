#include "engine/platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

DataFolderLock::Attempt DataFolderLock::TryTake(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / FILE_NAME;
  // The file itself stays behind and means nothing: only the flock on it counts, and the kernel
  // drops that when the holder exits, however it exits.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return {
        Outcome::Failed, nullptr,
        fmt::format("the lock file {} cannot be opened: {}", file.string(), std::strerror(errno))};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      return {Outcome::Busy, nullptr,
              fmt::format("a running game holds the data folder {} (lock file {})", folder.string(),
                          file.string())};
    }
    return {
        Outcome::Failed, nullptr,
        fmt::format("the lock file {} cannot be locked: {}", file.string(), std::strerror(error))};
  }
  return {Outcome::Taken, std::unique_ptr<DataFolderLock>(new DataFolderLock(fd)), ""};
}

DataFolderLock::~DataFolderLock() {
  ::close(fd_);
}

}  // namespace engine
