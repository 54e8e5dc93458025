// The preference store: text and integer entries in one SQLite file (WAL, synchronous=NORMAL),
// table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value). Every write is committed before the
// call returns. Keys and values are always bound as SQL parameters. The log is checkpointed by a
// WalCheckpointer on its own thread, never inside a write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

// Raised by a write the store could not make; the file is left as it was.
class PrefStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tools that only read open the store read-only: a missing file stays missing, and a store in a
// folder the user may not write to can still be shown.
enum class StoreAccess { ReadWrite, ReadOnly };

class PrefStore {
 public:
  // Log lengths in pages (of 4 KiB). From CHECKPOINT_FRAMES on, every further CHECKPOINT_FRAMES
  // pages ask the background thread for a checkpoint; once it fully catches up, the next write
  // starts the log again. Saves that never pause long enough for that get the log restarted by
  // the thread at RESTART_FRAMES. Only a log that still reaches FRAME_THREAD_FRAMES (the thread is
  // missing, stuck or failing) is checkpointed inside a write, with a warning, and again every
  // further FRAME_THREAD_FRAMES pages.
  static constexpr int CHECKPOINT_FRAMES = 1000;
  static constexpr int RESTART_FRAMES = 4 * CHECKPOINT_FRAMES;
  static constexpr int FRAME_THREAD_FRAMES = 8 * CHECKPOINT_FRAMES;

  struct WalActivity {
    bool background = false;  // the checkpoint thread runs
    std::int64_t backgroundCheckpoints = 0;
    std::int64_t backgroundFailures = 0;
    std::int64_t backgroundRestarts = 0;  // of those checkpoints, the ones that held saves off
    std::int64_t writerCheckpoints = 0;   // run inside a write, on the caller's thread
    int largestLogFrames = 0;             // the longest the log got after a write
  };

  // Opens (or, read-write, creates) the file. A file that cannot be opened, or a database of some
  // other program (tables, but no prefs table of our shape), is logged once as an error and left
  // untouched; the store then reads every key as missing and every write raises PrefStoreError.
  explicit PrefStore(std::filesystem::path file, StoreAccess access = StoreAccess::ReadWrite);
  ~PrefStore();
  // The store of the platform's data folder ("prefs.sqlite3"), opened on first use (read-only
  // when the folder was opened for reading) and closed when the data folder changes.
  static PrefStore& OfDataFolder();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  // Why the store is not open, for a message to the user; empty when it is.
  const std::string& Problem() const { return problem_; }
  const std::filesystem::path& File() const { return file_; }

  bool HasKey(std::string_view key) const;
  // Missing, or an entry of the other type, reads as nullopt / the fallback.
  std::optional<std::string> GetString(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;
  std::optional<std::int32_t> GetInt(std::string_view key) const;
  std::int32_t GetInt(std::string_view key, std::int32_t fallback) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void DeleteKey(std::string_view key);

  // What the checkpoints did so far; WaitForCheckpoints first lets the pending one finish.
  WalActivity Wal() const;
  void WaitForCheckpoints();

 private:
  static int OnCommit(void* self, sqlite3* db, const char* name, int logFrames);
  void AfterCommit(const char* name, int logFrames);
  void StartCheckpoints();
  void WriterCheckpoint(const char* name);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::string problem_;
  // Prepared once and reset after each use; finalized before the connection closes.
  mutable sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::unique_ptr<WalCheckpointer> checkpointer_;
  // The log as the commit hook saw it; only the writing thread touches these.
  int requestedAt_ = 0;
  int writerCheckpointAt_ = FRAME_THREAD_FRAMES;
  int lastLogFrames_ = 0;
  std::int64_t writerCheckpoints_ = 0;
  int largestLogFrames_ = 0;
};

}  // namespace engine
