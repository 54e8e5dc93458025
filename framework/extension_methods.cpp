/*
 * Runs callbacks after a delay or at a fixed period, as coroutines on a host component. The
 * shorter DoActionEveryTime forms forward to the full one, which checks the arguments, makes the
 * immediate runs and starts the coroutine for the rest. A handle comes back only when a coroutine
 * was started.
 */
#include "framework/extension_methods.h"

#include "engine/core/game_object.h"

namespace Kandor {
namespace {

engine::WaitAwaiter WaitFor(float seconds, bool ignoreTimeScale) {
  return ignoreTimeScale ? engine::WaitForSecondsRealtime(seconds)
                         : engine::WaitForSeconds(seconds);
}

}  // namespace

std::optional<DisposableFrameTask> ExtensionMethods::Delay(engine::Component& host, float timeSec,
                                                           Action action, bool ignoreTimeScale) {
  if (!action) return std::nullopt;
  if (timeSec < 0 || !host.gameObject().activeInHierarchy()) return std::nullopt;
  // A zero delay runs the action inside this call, before the caller gets its empty result.
  if (timeSec == 0) {
    action();
    return std::nullopt;
  }
  engine::TaskHandle routine =
      host.StartCoroutine(DelayTask(ignoreTimeScale, timeSec, std::move(action)));
  return DisposableFrameTask(&host, routine);
}

// The action is taken by value so that it lives in the coroutine's frame; the caller's own is gone
// by the time the wait ends.
engine::Task ExtensionMethods::DelayTask(bool ignoreTimeScale, float timeSec, Action action) {
  co_await WaitFor(timeSec, ignoreTimeScale);
  action();
}

std::optional<DisposableFrameTask> ExtensionMethods::DoActionEveryTime(engine::Component& host,
                                                                       float timeSec, int count,
                                                                       Action action,
                                                                       bool doOnStart,
                                                                       bool ignoreTimeScale) {
  return DoActionEveryTime(host, timeSec, count, std::move(action), nullptr, doOnStart,
                           ignoreTimeScale);
}

std::optional<DisposableFrameTask> ExtensionMethods::DoActionEveryTime(engine::Component& host,
                                                                       float timeSec, Action action,
                                                                       Action compeleteAction,
                                                                       bool doOnStart,
                                                                       bool ignoreTimeScale) {
  // A count of -1 means no end: the task only counts down from positive numbers, so it never
  // reaches 0 and the completion action is not called.
  return DoActionEveryTime(host, timeSec, -1, std::move(action), std::move(compeleteAction),
                           doOnStart, ignoreTimeScale);
}

std::optional<DisposableFrameTask> ExtensionMethods::DoActionEveryTime(engine::Component& host,
                                                                       float timeSec, Action action,
                                                                       bool doOnStart,
                                                                       bool ignoreTimeScale) {
  return DoActionEveryTime(host, timeSec, -1, std::move(action), nullptr, doOnStart,
                           ignoreTimeScale);
}

std::optional<DisposableFrameTask> ExtensionMethods::DoActionEveryTime(
    engine::Component& host, float timeSec, int count, Action action, Action compeleteAction,
    bool doOnStart, bool ignoreTimeScale) {
  if (!action || !host.gameObject().activeInHierarchy()) return std::nullopt;
  // With no period all the runs happen now, followed by the completion. An endless repeat with a
  // zero period would never return, so it falls through to the empty result at the end.
  if (timeSec == 0 && count > 0) {
    for (int i = 0; i < count; ++i) action();
    if (compeleteAction) compeleteAction();
    return std::nullopt;
  }
  if (timeSec > 0) {
    if (doOnStart) {
      action();
      // The immediate run uses up one of the total: 3 leaves 2 for the task, and 1 leaves 0, so
      // the task completes without waiting. An endless -1 becomes -2 and stays endless.
      --count;
    }
    engine::TaskHandle routine = host.StartCoroutine(DoActionEveryTimeTask(
        ignoreTimeScale, timeSec, count, std::move(action), std::move(compeleteAction)));
    return DisposableFrameTask(&host, routine);
  }
  return std::nullopt;
}

engine::Task ExtensionMethods::DoActionEveryTimeTask(bool ignoreTimeScale, float timeSec, int count,
                                                     Action action, Action compeleteAction) {
  for (;;) {
    // Tested before the wait, so completion follows the last run directly, not a period later. A
    // count of 2 goes wait, run, wait, run, complete.
    if (count == 0) {
      if (compeleteAction) compeleteAction();
      co_return;
    }
    co_await WaitFor(timeSec, ignoreTimeScale);
    if (count > 0) --count;
    action();
  }
}

}  // namespace Kandor
