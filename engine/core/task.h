// Frame tasks: C++20 coroutines that a component starts and the frame loop resumes. A task is
// move-only and has one resumer, the world's scheduler; its host component owns it.
//
//   Task Blink() {
//     co_await WaitForSeconds(0.5f);
//     co_await Fade();  // a nested task: starts at once, this one resumes when it ends
//   }
//   TaskHandle h = StartCoroutine(Blink());
//
// A task's parameters are copied into it; a lambda's captures are not (they stay in the lambda
// object), so a lambda coroutine must outlive its task.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct TaskRun;

// What a suspended task waits for. Every wait lasts at least until the next frame (fixed-tick
// waits: the next fixed tick), so a loop of waits never spins inside one frame.
struct TaskWait {
  enum class Kind { None, ScaledSeconds, RealSeconds, Until, While, NextFrame, NextFixedTick };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> condition;
};

namespace detail {
void Suspend(TaskRun* run, std::coroutine_handle<> leaf, TaskWait wait);
void EnterNested(TaskRun* run, std::coroutine_handle<> inner);
void ResumeOuter(TaskRun* run, std::coroutine_handle<> outer);
void FinishRoot(TaskRun* run);
void ReportRootFailure(TaskRun* run, std::exception_ptr error);
}  // namespace detail

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      promise_type& p = h.promise();
      if (p.continuation) {
        detail::ResumeOuter(p.run, p.continuation);
        return p.continuation;
      }
      detail::FinishRoot(p.run);
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    TaskRun* run = nullptr;
    std::coroutine_handle<> continuation;  // the awaiting task of a nested one
    std::exception_ptr error;              // handed to the awaiting task

    Task get_return_object() noexcept { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept {
      if (continuation) {
        error = std::current_exception();
      } else {
        detail::ReportRootFailure(run, std::current_exception());
      }
    }
  };

  // Awaiting a task from another one nests it: the inner task starts at once; an exception it lets
  // escape comes out of the co_await in the outer task.
  struct NestedAwaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
      inner.promise().run = outer.promise().run;
      inner.promise().continuation = outer;
      detail::EnterNested(inner.promise().run, inner);
      return inner;
    }
    void await_resume() const {
      if (inner && inner.promise().error) std::rethrow_exception(inner.promise().error);
    }
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Release(); }

  NestedAwaiter operator co_await() && noexcept { return {handle_}; }
  Handle handle() const { return handle_; }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  void Release() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

// Names a started task; empty when nothing was started. Holds no pointer, so it may outlive the
// task.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  // Whether the task is still pending in the current world.
  bool IsRunning() const;
  bool operator==(const TaskHandle&) const = default;

 private:
  std::uint64_t id_ = 0;
};

// The awaitable form of a TaskWait.
struct WaitAwaiter {
  TaskWait wait;
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    detail::Suspend(h.promise().run, h, std::move(wait));
  }
  void await_resume() const noexcept {}
};

// Seconds of scaled game time; never over while the time scale is 0.
inline WaitAwaiter WaitForSeconds(double seconds) {
  return {{TaskWait::Kind::ScaledSeconds, seconds, {}}};
}
// Seconds of real time, whatever the time scale.
inline WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{TaskWait::Kind::RealSeconds, seconds, {}}};
}
// Checked once per frame from the next frame on.
//
// GCC 12 destroys a lambda temporary written inside a co_await expression twice. A condition that
// captures anything with a destructor (a shared_ptr, a string, a std::function) must be a named
// lambda: `auto done = [state] { ... }; co_await WaitUntil(done);`. Captures by reference or of
// plain values are safe either way.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{TaskWait::Kind::Until, 0, std::move(condition)}};
}
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {{TaskWait::Kind::While, 0, std::move(condition)}};
}
inline WaitAwaiter NextFrame() {
  return {{TaskWait::Kind::NextFrame, 0, {}}};
}
inline WaitAwaiter NextFixedTick() {
  return {{TaskWait::Kind::NextFixedTick, 0, {}}};
}

}  // namespace engine
