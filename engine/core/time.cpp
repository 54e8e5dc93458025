/*
 * Reads out the frame clock as floats, works out how many passes a frame takes, and puts the
 * clock's shared static state back to its starting values.
 */
#include "engine/core/time.h"

namespace engine {

float Time::deltaTime() {
  return static_cast<float>(inFixedStep_ ? fixedDeltaTime : deltaTime_);
}

float Time::unscaledDeltaTime() {
  return static_cast<float>(unscaledDeltaTime_);
}

float Time::time() {
  return static_cast<float>(time_);
}

int Time::PassesPerFrame() {
  // The range test runs first, so the cast to int only sees small values; 2.5 fails the comparison
  // and gives one pass.
  const bool whole = timeScale_ >= 2 && timeScale_ <= MAX_PASSES &&
                     timeScale_ == static_cast<float>(static_cast<int>(timeScale_));
  return whole ? static_cast<int>(timeScale_) : 1;
}

void Time::Reset() {
  deltaTime_ = unscaledDeltaTime_ = time_ = unscaledTime_ = realtime_ = 0;
  fixedTime_ = fixedAccumulator_ = 0;
  fixedTicks_ = 0;
  timeScale_ = 1;
  targetFrameRate_ = -1;
  inFixedStep_ = false;
}

}  // namespace engine
