/*
 * Keeps two separate steady-clock marks: NextDelta moves last_ to now, while Wait advances
 * nextFrame_ by whole periods, so small oversleeps do not add up.
 */
#include "app/mergeforge/frame_pacer.h"

#include <thread>

FramePacer::FramePacer() : last_(Clock::now()), nextFrame_(last_) {}

double FramePacer::NextDelta() {
  Clock::time_point now = Clock::now();
  double seconds = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return seconds;
}

void FramePacer::Wait(int framesPerSecond) {
  if (framesPerSecond <= 0) return;
  auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / framesPerSecond));
  Clock::time_point now = Clock::now();
  nextFrame_ += period;
  // At 50 frames per second, a deadline missed by over 20 ms restarts from now; smaller delays are
  // caught up.
  if (nextFrame_ < now - period) nextFrame_ = now;
  std::this_thread::sleep_until(nextFrame_);
}
