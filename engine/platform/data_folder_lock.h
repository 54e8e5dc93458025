// The one-writer rule of a data folder: the game holds this advisory lock (flock on a lock file in
// the folder) for as long as it runs, and the tools take it for the moment they write, so a tool
// never rewrites the profile or the sheet override under a running game, and two games never
// share a folder. Readers take no lock: SQLite's WAL lets them read beside the writer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* FILE_NAME = "mergeforge.lock";

  enum class Outcome { Taken, Busy, Failed };
  struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<DataFolderLock> lock;  // set when Taken; the lock lasts as long as it does
    std::string problem;                   // Busy or Failed: a sentence for the user
  };

  // Never waits: a folder held by another process is Busy at once. The folder must exist.
  static Attempt TryTake(const std::filesystem::path& folder);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
