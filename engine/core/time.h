// The frame clock. A frame's real delta is clamped to maximumDeltaTime (a stall never runs hundreds
// of fixed ticks) and then scaled by timeScale; fixed ticks of fixedDeltaTime come from an
// accumulator of scaled time. Inside FixedUpdate, deltaTime reads fixedDeltaTime. A whole scale
// from 2 to MAX_PASSES runs the frame that many times on equal shares of the real delta, so a
// faster game steps exactly as the game at scale 1 does, only more often.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  // Scaled seconds since the world started.
  static float time();
  static double timeAsDouble() { return time_; }
  // Clamped, unscaled seconds since the world started.
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  // Real seconds since the world started, unclamped and unscaled.
  static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
  static double realtimeAsDouble() { return realtime_; }
  static float fixedTime() { return static_cast<float>(fixedTime_); }
  static std::uint64_t fixedTickCount() { return fixedTicks_; }

  static float timeScale() { return timeScale_; }
  // Negative scales are taken as 0.
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

  // How many times the next frame runs its passes: the scale when it is a whole number from 2 to
  // MAX_PASSES, else once.
  static int PassesPerFrame();

  static constexpr int MAX_PASSES = 8;
  static constexpr float fixedDeltaTime = 0.02f;
  static constexpr double maximumDeltaTime = 0.1;

  // The frame-rate cap the app host honours by sleeping; 0 or less means uncapped.
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  static bool inFixedStep() { return inFixedStep_; }

 private:
  friend class World;
  static void Reset();

  static inline double deltaTime_ = 0;
  static inline double unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double realtime_ = 0;
  static inline double fixedTime_ = 0;
  static inline double fixedAccumulator_ = 0;
  static inline std::uint64_t fixedTicks_ = 0;
  static inline float timeScale_ = 1;
  static inline int targetFrameRate_ = -1;
  static inline bool inFixedStep_ = false;
};

}  // namespace engine
