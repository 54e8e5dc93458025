#include "engine/platform/startup_clock.h"

#include <chrono>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point startOrigin;

// Priority 101 is the first one left to programs, ahead of every ordinary static object.
__attribute__((constructor(101))) void TakeStartOrigin() {
  startOrigin = Clock::now();
}

}  // namespace

double StartupClock::MillisecondsSinceStart() {
  return std::chrono::duration<double, std::milli>(Clock::now() - startOrigin).count();
}

double StartupClock::UnixSecondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
