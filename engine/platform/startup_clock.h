// How long the program has been running, for the start-up line of the log. The origin is taken
// while the executable's own static objects are made, after the dynamic loader has mapped the
// libraries; a launcher that wants the loader's share too compares the unix time of the line with
// its own clock at launch (bench/startup_memory.sh does).
#pragma once

namespace engine {

class StartupClock {
 public:
  static double MillisecondsSinceStart();
  static double UnixSecondsNow();
};

}  // namespace engine
