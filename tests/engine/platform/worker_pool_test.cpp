#include "engine/platform/worker_pool.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Jobs handed over from several threads at once each run once, off the caller's thread, and give
// their result or their exception through their own future.
TEST(WorkerPoolTest, EveryJobRunsOnceOffTheCallerAndAnswersThroughItsFuture) {
  WorkerPool::Start();
  WorkerPool::Start();  // a second start makes no more workers and loses no job
  std::atomic<int> runs{0};
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::future<int>> answers(200);
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      for (int i = t; i < 200; i += 4) {
        answers[i] = WorkerPool::Run([i, caller, &runs] {
          ++runs;
          return std::this_thread::get_id() == caller ? -1 : i * i;
        });
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  for (int i = 0; i < 200; ++i) EXPECT_EQ(answers[i].get(), i * i);
  EXPECT_EQ(runs, 200);

  std::future<int> failing = WorkerPool::Run([]() -> int { throw std::runtime_error("no ink"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(WorkerPool::Run([] { return 7; }).get(), 7) << "a failed job leaves its worker working";
}

}  // namespace
}  // namespace engine
