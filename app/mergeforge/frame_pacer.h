// Measures each frame's real duration and sleeps so frames start no faster than the target rate.
#pragma once

#include <chrono>

class FramePacer {
 public:
  FramePacer();

  // Real seconds since the previous call (or since construction).
  double NextDelta();
  // Sleeps until the next frame is due at framesPerSecond; does nothing when it is 0 or less.
  // A frame that ran late moves the schedule instead of being followed by a burst of short ones.
  void Wait(int framesPerSecond);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_;
  Clock::time_point nextFrame_;
};
