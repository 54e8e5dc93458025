// Sampling a clip at a time: pure functions of the clip's data, kept apart from blending poses and
// from writing them to transforms, so they can be tested and reused without a scene.
#pragma once

#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

// One node's sampled channels; a channel the track has no keys for is marked absent.
struct TrackSample {
  bool hasPosition = false;
  bool hasRotation = false;
  bool hasScale = false;
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1};
};

class ClipSampler {
 public:
  // The clip-local time of a state that has played for `elapsed` clip seconds: wrapped into
  // [0, length) for a looping clip, clamped to [0, length] otherwise.
  static float ClipTime(const AnimationClip& clip, float elapsed, bool loop);

  // Linear between the keys around t; before the first key the first, after the last the last.
  static Vector3 SampleVector(const std::vector<VectorKey>& keys, float t, const Vector3& none);
  // Spherical (shortest way) between the keys around t.
  static Quaternion SampleRotation(const std::vector<RotationKey>& keys, float t);
  // The same, reading the key pair's span where it matches the keys (spans may be null).
  static Quaternion SampleRotation(const std::vector<RotationKey>& keys, float t,
                                   const std::vector<RotationSpan>* spans);
  static TrackSample SampleTrack(const NodeTrack& track, float t,
                                 const std::vector<RotationSpan>* spans = nullptr);
  // The parts of glm::slerp(from, to, a) that do not depend on a, computed as it computes them.
  static RotationSpan SpanOf(const Quaternion& from, const Quaternion& to);
  // One sample per track of the clip, in track order; `out` is resized.
  static void SampleClip(const AnimationClip& clip, float t, std::vector<TrackSample>& out);

  // Calls onEvent(event) for each event whose time is passed while the clip plays from `from` to
  // `to` clip seconds (elapsed, not wrapped): the window is [from, to), each loop cycle once; for a
  // clip that does not loop the end is included once the end is reached. At most maxCycles cycles
  // of a looping clip are reported per call, so a huge step cannot flood the receivers.
  template <typename F>
  static void ForEachEvent(const AnimationClip& clip, bool loop, float from, float to, F&& onEvent,
                           int maxCycles = 4);
};

template <typename F>
void ClipSampler::ForEachEvent(const AnimationClip& clip, bool loop, float from, float to,
                               F&& onEvent, int maxCycles) {
  if (clip.events.empty() || !(to > from)) return;
  const float length = clip.length;
  if (!loop || length <= 0) {
    // Past its end a clip that stops there raises nothing more; one of length 0 raises its
    // events on the first step.
    // Float steps may fall a hair short of the end: that counts as reaching it.
    constexpr float tolerance = 1e-5f;
    if (from + tolerance >= length && !(length <= 0 && from <= 0)) return;
    const bool reachedEnd = to + tolerance >= length;
    for (const AnimationEvent& e : clip.events) {
      if (e.time >= from && e.time <= length && (e.time < to || reachedEnd)) onEvent(e);
    }
    return;
  }
  // Cycle k covers elapsed [k * length, (k + 1) * length).
  long long firstCycle = static_cast<long long>(from / length);
  long long lastCycle = static_cast<long long>(to / length);
  if (lastCycle - firstCycle >= maxCycles) firstCycle = lastCycle - maxCycles + 1;
  // One cycle back too: an event at the very end of a cycle lands where the next one begins.
  for (long long k = firstCycle - 1; k <= lastCycle; ++k) {
    const double base = static_cast<double>(k) * length;
    for (const AnimationEvent& e : clip.events) {
      if (e.time < 0 || e.time > length) continue;  // outside a looping clip: never reached
      const double at = base + e.time;
      if (at >= from && at < to) onEvent(e);
    }
  }
}

}  // namespace engine
