// A few long-lived worker threads for small jobs handed off while the game starts (the pictures
// drawn in code). They are made before the window: glibc holds its TLS lock through a whole
// library load, so a thread made while the GL driver loads waits for it, and so does whoever
// made it. A browser has no threads: there a job waits for its future's get and runs inside it.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class WorkerPool {
 public:
  // Makes the workers now if there are none yet; the first Run makes them otherwise.
  static void Start();
  // The job runs on a worker in the order given; its result or exception comes through the
  // future. A job still queued when the program ends is dropped (its future reports a broken
  // promise), so a job must own what it reads.
  template <class F>
  static std::future<std::invoke_result_t<std::decay_t<F>>> Run(F&& job) {
#ifdef __EMSCRIPTEN__
    return std::async(std::launch::deferred, std::forward<F>(job));
#else
    using Result = std::invoke_result_t<std::decay_t<F>>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(job));
    std::future<Result> result = task->get_future();
    Post([task] { (*task)(); });
    return result;
#endif
  }

 private:
  static void Post(std::function<void()> job);
};

}  // namespace engine
