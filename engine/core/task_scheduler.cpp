/*
 * Runs coroutine tasks from their first step to their teardown. Start runs a task up to its first
 * wait; Suspend records that wait in the TaskRun, and ResumeFrame or ResumeFixedTick later
 * continues the innermost suspended coroutine. Ending has two stages: Retire destroys the
 * coroutine and forgets its id, and Compact frees the record. depth_ counts the steps and walks in
 * progress, and compaction waits until it is 0, so indices and TaskRun references stay valid while
 * game code starts or stops tasks.
 */
#include "engine/core/task_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Absorbs the rounding of summed frame deltas, so 40 frames of 0.05 s do make 2 s.
constexpr double TIME_EPSILON = 1e-7;

// Fixed-tick waits and all others are marked on different counters; a wait can end only once its
// own counter has passed the mark.
std::uint64_t FrameMark(TaskWait::Kind kind) {
  if (kind == TaskWait::Kind::NextFixedTick) return Time::fixedTickCount();
  return World::HasCurrent() ? World::Current().passCount() : 0;
}

Component* HostOf(const TaskRun* run) {
  return run ? static_cast<Component*>(Object::Find(run->host)) : nullptr;
}

}  // namespace

namespace detail {

void Suspend(TaskRun* run, std::coroutine_handle<> leaf, TaskWait wait) {
  // The leaf may be a nested task: resuming it directly continues where the wait began, not at the
  // root.
  run->leaf = leaf;
  run->mark = FrameMark(wait.kind);
  if (wait.kind == TaskWait::Kind::ScaledSeconds)
    run->dueTime = Time::timeAsDouble() + wait.seconds;
  if (wait.kind == TaskWait::Kind::RealSeconds)
    run->dueTime = Time::realtimeAsDouble() + wait.seconds;
  run->wait = std::move(wait);
}

void EnterNested(TaskRun* run, std::coroutine_handle<> inner) {
  run->leaf = inner;
}

void ResumeOuter(TaskRun* run, std::coroutine_handle<> outer) {
  run->leaf = outer;
}

void FinishRoot(TaskRun* run) {
  // Only a flag, because the root's own step is still on the stack; Resume retires the run once
  // that step returns.
  if (run) run->finished = true;
}

void ReportRootFailure(TaskRun* run, std::exception_ptr error) {
  const Component* host = HostOf(run);
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ReportFailure("task", host, e.what());
  } catch (...) {
    ReportFailure("task", host, "unknown exception");
  }
  if (run) run->finished = true;
}

}  // namespace detail

bool TaskHandle::IsRunning() const {
  return World::HasCurrent() && World::Current().tasks().IsRunning(*this);
}

TaskScheduler::~TaskScheduler() {
  StopEverything();
}

TaskHandle TaskScheduler::Start(Component& host, Task task) {
  if (!task.valid()) return {};
  auto owned = std::make_unique<TaskRun>();
  TaskRun& run = *owned;
  run.id = nextId_++;
  run.host = host.instanceId();
  run.root = std::move(task);
  run.root.handle().promise().run = &run;
  run.leaf = run.root.handle();
  runs_.push_back(std::move(owned));
  byId_[run.id] = &run;
  ++host.runningTasks_;
  // Copied before the first step: a task that ends in that step may already be freed when Resume
  // returns.
  const TaskHandle handle(run.id);
  Resume(run);  // the first step runs inside the starting call
  return handle;
}

void TaskScheduler::Resume(TaskRun& run) {
  ++run.running;
  ++depth_;
  run.wait = {};
  run.leaf.resume();
  --depth_;
  --run.running;
  if ((run.finished || run.stopped) && run.running == 0) Retire(run);
  // Comes last because it may free run.
  if (depth_ == 0 && dirty_) Compact();
}

void TaskScheduler::RequestStop(TaskRun& run) {
  if (run.retired) return;
  run.stopped = true;
  // A task cannot be torn down while one of its steps is on the stack; Resume retires it after.
  if (run.running == 0) Retire(run);
}

void TaskScheduler::Retire(TaskRun& run) {
  if (run.retired) return;
  run.retired = true;
  byId_.erase(run.id);
  // The host may already be gone from the registry, and then there is no count to lower.
  if (Component* host = HostOf(&run)) --host->runningTasks_;
  // Destroying the root frame also destroys the nested tasks it was awaiting.
  Task dead = std::move(run.root);
  // dead is destroyed on return, after the run is marked retired, so destructors of the task's
  // locals that try to stop it again find nothing to do.
  run.leaf = {};
  dirty_ = true;
}

void TaskScheduler::Stop(TaskHandle handle, const Component& host) {
  auto it = byId_.find(handle.id());
  if (it != byId_.end() && it->second->host == host.instanceId()) RequestStop(*it->second);
}

void TaskScheduler::StopAll(Component& host) {
  // The host's count spares a scan of every run when it has no tasks.
  if (host.runningTasks_ <= 0) return;
  const ObjectId id = host.instanceId();
  ++depth_;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    TaskRun& run = *runs_[i];
    if (!run.retired && run.host == id) RequestStop(run);
  }
  if (--depth_ == 0 && dirty_) Compact();
}

void TaskScheduler::StopEverything() {
  ++depth_;
  // The size is read again on each pass, so a task started during another's teardown is stopped
  // too.
  for (std::size_t i = 0; i < runs_.size(); ++i) RequestStop(*runs_[i]);
  if (--depth_ == 0) Compact();
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  auto it = byId_.find(handle.id());
  return it != byId_.end() && !it->second->stopped && !it->second->finished;
}

bool TaskScheduler::Due(TaskRun& run) {
  using Kind = TaskWait::Kind;
  const Kind kind = run.wait.kind;
  if (kind == Kind::NextFixedTick) return false;
  // A wait begun in pass 10 is first looked at in pass 11, even one of 0 seconds.
  if (World::Current().passCount() <= run.mark) return false;
  switch (kind) {
    case Kind::ScaledSeconds:
      return Time::timeAsDouble() + TIME_EPSILON >= run.dueTime;
    case Kind::RealSeconds:
      return Time::realtimeAsDouble() + TIME_EPSILON >= run.dueTime;
    case Kind::Until:
    case Kind::While: {
      bool holds = false;
      const bool ok = Guarded("task condition", HostOf(&run),
                              [&] { holds = run.wait.condition && run.wait.condition(); });
      if (!ok) {
        RequestStop(run);  // a condition that throws ends its task like a throwing step
        return false;
      }
      return kind == Kind::Until ? holds : !holds;
    }
    default:
      return true;
  }
}

void TaskScheduler::ResumeFixedTick() {
  ++depth_;  // no compaction while this loop walks runs_
  // Tasks started during the walk lie beyond n; Start has already run their first step.
  const std::size_t n = runs_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TaskRun& run = *runs_[i];
    if (run.retired || run.running || run.wait.kind != TaskWait::Kind::NextFixedTick) continue;
    if (Time::fixedTickCount() > run.mark) Resume(run);
  }
  if (--depth_ == 0 && dirty_) Compact();
}

void TaskScheduler::ResumeFrame() {
  ++depth_;
  const std::size_t n = runs_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TaskRun& run = *runs_[i];
    if (run.retired || run.running) continue;
    // Checking a condition runs game code that may stop this very task, so retired is tested again
    // after Due.
    if (Due(run) && !run.retired) Resume(run);
  }
  if (--depth_ == 0 && dirty_) Compact();
}

void TaskScheduler::Compact() {
  dirty_ = false;
  std::erase_if(runs_, [](const std::unique_ptr<TaskRun>& r) { return r->retired; });
}

}  // namespace engine
