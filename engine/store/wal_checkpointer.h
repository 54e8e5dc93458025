// Copies the preference store's write-ahead log back into the database on a thread of its own, so
// that no save of the frame thread ever pays for a checkpoint. It owns a second connection to the
// file; the store asks it for a checkpoint from its commit hook, and it works while the game goes
// on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointer {
 public:
  // Opens the second connection here, on the caller's thread, and starts the thread. When either
  // cannot be done, Running() is false and Problem() says why; nothing is logged here.
  explicit WalCheckpointer(const std::filesystem::path& file);
  // Finishes the checkpoint under way, if any, joins the thread and closes the connection.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  bool Running() const { return running_; }
  const std::string& Problem() const { return problem_; }

  // Asks for a checkpoint and returns at once. With `restart` the log is also started again from
  // its beginning, which holds the writers off for a moment: only for a log that keeps growing
  // because saves never pause long enough for it to restart by itself. Requests that come while
  // one is pending merge into it.
  void Request(bool restart);

  // Checkpoints finished, and those that failed (each failure is logged; a run of them once).
  std::int64_t Checkpoints() const { return checkpoints_.load(); }
  std::int64_t Failures() const { return failures_.load(); }
  // Restarts of the log that held the writers off (a subset of the checkpoints).
  std::int64_t Restarts() const { return restarts_.load(); }
  // Blocks until no request is pending or running; for tests and benchmarks that read the counts.
  void WaitUntilIdle();

 private:
  void Run();
  void Checkpoint(bool restart);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::string problem_;
  bool running_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool stop_ = false;
  bool pending_ = false;
  bool busy_ = false;
  bool restart_ = false;
  int failureStreak_ = 0;  // the thread's own
  std::atomic<std::int64_t> checkpoints_{0};
  std::atomic<std::int64_t> failures_{0};
  std::atomic<std::int64_t> restarts_{0};
  std::thread thread_;
};

}  // namespace engine
