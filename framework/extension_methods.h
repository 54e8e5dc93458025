// Timed actions any component can run without writing a frame task: once after a delay, or at a
// fixed period a number of times (or without end). Each returns a cancel handle, or nothing when
// there is nothing left to cancel.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "framework/disposable_frame_task.h"

namespace Kandor {

class ExtensionMethods {
 public:
  using Action = std::function<void()>;
  template <typename F>
  static constexpr bool CompletionCallable =
      std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, Action>;

  static std::optional<DisposableFrameTask> Delay(engine::Component& host, float timeSec,
                                                  Action action, bool ignoreTimeScale = false);

  static std::optional<DisposableFrameTask> DoActionEveryTime(engine::Component& host,
                                                              float timeSec, int count,
                                                              Action action, bool doOnStart = false,
                                                              bool ignoreTimeScale = false);
  static std::optional<DisposableFrameTask> DoActionEveryTime(engine::Component& host,
                                                              float timeSec, Action action,
                                                              Action compeleteAction,
                                                              bool doOnStart = false,
                                                              bool ignoreTimeScale = false);
  static std::optional<DisposableFrameTask> DoActionEveryTime(engine::Component& host,
                                                              float timeSec, Action action,
                                                              bool doOnStart = false,
                                                              bool ignoreTimeScale = false);
  // The full form; count is the total number of runs, the one made by doOnStart included.
  static std::optional<DisposableFrameTask> DoActionEveryTime(engine::Component& host,
                                                              float timeSec, int count,
                                                              Action action, Action compeleteAction,
                                                              bool doOnStart = false,
                                                              bool ignoreTimeScale = false);

  // A captureless lambda also converts to the `doOnStart` flag (through a function pointer), which
  // would make a call with a lambda as the completion callback ambiguous; these take it as it is.
  template <typename F>
  requires CompletionCallable<F>
  static std::optional<DisposableFrameTask> DoActionEveryTime(engine::Component& host,
                                                              float timeSec, Action action,
                                                              F&& compeleteAction,
                                                              bool doOnStart = false,
                                                              bool ignoreTimeScale = false) {
    return DoActionEveryTime(host, timeSec, std::move(action),
                             Action(std::forward<F>(compeleteAction)), doOnStart, ignoreTimeScale);
  }
  template <typename F>
  requires CompletionCallable<F>
  static std::optional<DisposableFrameTask> DoActionEveryTime(engine::Component& host,
                                                              float timeSec, int count,
                                                              Action action, F&& compeleteAction,
                                                              bool doOnStart = false,
                                                              bool ignoreTimeScale = false) {
    return DoActionEveryTime(host, timeSec, count, std::move(action),
                             Action(std::forward<F>(compeleteAction)), doOnStart, ignoreTimeScale);
  }

 private:
  static engine::Task DelayTask(bool ignoreTimeScale, float timeSec, Action action);
  static engine::Task DoActionEveryTimeTask(bool ignoreTimeScale, float timeSec, int count,
                                            Action action, Action compeleteAction);
};

}  // namespace Kandor
