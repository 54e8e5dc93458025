#include "engine/store/wal_checkpointer.h"

#include <chrono>
#include <system_error>

#include <sqlite3.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

// While a restarting checkpoint holds the writers off it waits for readers through this handler,
// so it gives up after a few milliseconds: a reader that stays longer (a tool beside the game)
// only means the log starts again at a later request.
constexpr int BUSY_RETRIES = 20;
constexpr auto BUSY_PAUSE = std::chrono::microseconds(100);

int ShortBusyWait(void*, int count) {
  if (count >= BUSY_RETRIES) return 0;
  std::this_thread::sleep_for(BUSY_PAUSE);
  return 1;
}

std::string ErrorText(sqlite3* db, int rc) {
  return fmt::format("{} ({})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

}  // namespace

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file) : file_(file) {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_handler(db_, ShortBusyWait, nullptr);
    // The checkpoint syncs the log before it copies and the database after, as the store's own
    // connection would; it never writes a transaction, so it never checkpoints by itself either.
    // The read opens the log and its index now, on this thread, rather than inside the first
    // checkpoint.
    rc = sqlite3_exec(db_,
                      "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                      "SELECT count(*) FROM sqlite_master;",
                      nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    problem_ = ErrorText(db_, rc);
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  try {
    thread_ = std::thread(&WalCheckpointer::Run, this);
    running_ = true;
  } catch (const std::system_error& e) {
    problem_ = fmt::format("no thread: {}", e.what());
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

WalCheckpointer::~WalCheckpointer() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  sqlite3_close(db_);
}

void WalCheckpointer::Request(bool restart) {
  if (!running_) return;
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
    restart_ = restart_ || restart;
  }
  wake_.notify_one();
}

void WalCheckpointer::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stop_ || (!pending_ && !busy_); });
}

void WalCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (stop_) break;
    const bool restart = restart_;
    pending_ = false;
    restart_ = false;
    busy_ = true;
    lock.unlock();
    Checkpoint(restart);
    lock.lock();
    busy_ = false;
    if (!pending_) idle_.notify_all();
  }
  busy_ = false;
  pending_ = false;
  idle_.notify_all();
}

void WalCheckpointer::Checkpoint(bool restart) {
  // The log starts again at the first save after it is copied in full, so the saves that came
  // during the long first pass (its syncs take milliseconds) are copied by a short second one,
  // which usually ends before the next save. A restart holds the writers off while it syncs what
  // it copies: after the passive passes it has only the last few pages left.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  if (restart && (rc == SQLITE_OK || rc == SQLITE_BUSY)) {
    ++restarts_;
    rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  }
  // Busy means readers or the writer held on past the short wait: what could be copied was, and
  // the log simply starts again at a later checkpoint.
  if (rc == SQLITE_OK || rc == SQLITE_BUSY) {
    ++checkpoints_;
    if (failureStreak_ > 0) {
      Log::Info("preference store {}: the log is checkpointed again after {} failures",
                file_.string(), failureStreak_);
    }
    failureStreak_ = 0;
    return;
  }
  ++failures_;
  // One line for a run of failures: a disk that refuses keeps refusing every request.
  if (failureStreak_++ == 0) {
    Log::Error(
        "preference store {}: the log cannot be checkpointed: {}; it grows until it can be "
        "(every save is still kept in it)",
        file_.string(), ErrorText(db_, rc));
  }
}

}  // namespace engine
