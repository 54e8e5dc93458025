// Timed actions any component can run without writing a frame task: once after a delay, or at a
// fixed period a number of times (or without end). Each returns a cancel handle, or nothing when
// there is nothing left to cancel.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "framework/disposable_frame_task.h"

namespace Kandor {

class ExtensionMethods {
 public:
  using Action = std::function<void()>;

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

 private:
  static engine::Task DelayTask(bool ignoreTimeScale, float timeSec, Action action);
  static engine::Task DoActionEveryTimeTask(bool ignoreTimeScale, float timeSec, int count,
                                            Action action, Action compeleteAction);
};

}  // namespace Kandor
