// The one resumer of frame tasks: keeps every running task with its host and its current wait, and
// resumes those whose wait is over in the frame phases the world names.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {

class Component;

// The scheduler's record of one started task and everything nested in it.
struct TaskRun {
  std::uint64_t id = 0;
  ObjectId host;
  Task root;
  std::coroutine_handle<> leaf;  // the innermost task, the one to resume
  TaskWait wait;
  double dueTime = 0;      // for waits in seconds, on the wait's own clock
  std::uint64_t mark = 0;  // frame (or fixed tick) in which the wait began
  int running = 0;         // resumes in progress on the stack
  bool finished = false;
  bool stopped = false;
  bool retired = false;
};

class TaskScheduler {
 public:
  TaskScheduler() = default;
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  TaskHandle Start(Component& host, Task task);
  // Only a task of that host: a handle names a task, not the right to stop it.
  void Stop(TaskHandle handle, const Component& host);
  void StopAll(Component& host);
  void StopEverything();
  bool IsRunning(TaskHandle handle) const;
  std::size_t runningCount() const { return byId_.size(); }

  // Frame phases: tasks waiting for the fixed tick, then (once per frame) tasks waiting on time,
  // conditions or the next frame.
  void ResumeFixedTick();
  void ResumeFrame();

 private:
  bool Due(TaskRun& run);
  void Resume(TaskRun& run);
  void RequestStop(TaskRun& run);
  void Retire(TaskRun& run);
  void Compact();

  std::vector<std::unique_ptr<TaskRun>> runs_;  // start order
  std::unordered_map<std::uint64_t, TaskRun*> byId_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;  // nested resumes; runs_ is compacted only at depth 0
  bool dirty_ = false;
};

}  // namespace engine
