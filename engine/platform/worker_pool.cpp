/*
 * Runs queued jobs on a small fixed set of threads. Post adds a job under the mutex and wakes one
 * worker, which takes the oldest job and runs it outside the lock. The pool is made on first use
 * and joined at program exit; in a browser build only an empty Start is left.
 */
#include "engine/platform/worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

// Pictures are short; a few workers draw a scene's worth side by side without crowding a small
// machine, and leave a core to the thread that makes the window.
constexpr unsigned MAX_WORKERS = 4;

class Pool {
 public:
  static Pool& Get() {
    static Pool pool;
    return pool;
  }

  void Start() {
    std::lock_guard lock(mutex_);
    if (!workers_.empty()) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Half the cores, kept within 1 and MAX_WORKERS: 2 cores give 1 worker, 6 give 3, 16 give 4.
    const unsigned count = std::clamp(cores / 2, 1u, MAX_WORKERS);
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
  }

  void Post(std::function<void()> job) {
    // Start locks the same non-recursive mutex, so it has to return before the lock below is
    // taken.
    Start();
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // Queued jobs are dropped, but one already running finishes before its worker can be joined.
      jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace

void WorkerPool::Start() {
  Pool::Get().Start();
}

void WorkerPool::Post(std::function<void()> job) {
  Pool::Get().Post(std::move(job));
}

#else

void WorkerPool::Start() {}

#endif

}  // namespace engine
