/*
 * Evaluates keyframed tracks at a given time, from whole clip to track to channel: SampleClip
 * calls SampleTrack, which samples position, rotation and scale separately. Each channel finds its
 * bracketing keys by binary search, so keys must be sorted by time. Sampling uses t as given;
 * ClipTime is the separate step that wraps or clamps elapsed time. Rotation can reuse precomputed
 * RotationSpan data, where entry i describes keys i and i + 1, and falls back to glm::slerp
 * otherwise.
 */
#include "engine/anim/clip_sampler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Index of the last key at or before t (keys sorted, non-empty); -1 when t is before the first.
template <typename Key>
int KeyBefore(const std::vector<Key>& keys, float t) {
  // Finds the first key strictly later than t, so a key exactly at t counts as before it. With
  // times 0, 1, 1, 2 and t = 1 this lands on index 3 and the result is 2, the later of the
  // duplicates.
  const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                      [](float time, const Key& k) { return time < k.time; });
  return static_cast<int>(after - keys.begin()) - 1;
}

template <typename Key>
float Fraction(const Key& a, const Key& b, float t) {
  const float span = b.time - a.time;
  // The guard avoids dividing by zero when both keys share a time; b then wins.
  return span > 0 ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

float ClipSampler::ClipTime(const AnimationClip& clip, float elapsed, bool loop) {
  // A NaN or infinite time would otherwise pass through fmod into every sampled value.
  if (clip.length <= 0 || !std::isfinite(elapsed)) return 0;
  if (loop) {
    const float wrapped = std::fmod(elapsed, clip.length);
    // fmod keeps the sign of its first argument: with length 2, elapsed -0.5 stays -0.5 and
    // becomes 1.5 here.
    return wrapped < 0 ? wrapped + clip.length : wrapped;
  }
  return std::clamp(elapsed, 0.0f, clip.length);
}

Vector3 ClipSampler::SampleVector(const std::vector<VectorKey>& keys, float t,
                                  const Vector3& none) {
  if (keys.empty()) return none;
  const int i = KeyBefore(keys, t);
  if (i < 0) return keys.front().value;
  if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
  return glm::mix(keys[i].value, keys[i + 1].value, Fraction(keys[i], keys[i + 1], t));
}

Quaternion ClipSampler::SampleRotation(const std::vector<RotationKey>& keys, float t) {
  return SampleRotation(keys, t, nullptr);
}

RotationSpan ClipSampler::SpanOf(const Quaternion& from, const Quaternion& to) {
  RotationSpan span;
  span.from = from;
  span.to = to;
  float cosTheta = glm::dot(from, to);
  if (cosTheta < 0.0f) {
    span.flip = true;
    cosTheta = -cosTheta;
  }
  // Nearly equal rotations have a sine close to zero, which SlerpOver would divide by, so they are
  // mixed linearly.
  span.linear = cosTheta > 1.0f - glm::epsilon<float>();
  if (!span.linear) {
    span.angle = std::acos(cosTheta);
    span.sinAngle = std::sin(span.angle);
  }
  return span;
}

namespace {

// glm::slerp(x, y, a) step for step, with the parts that depend on the keys alone taken from the
// span: the result is the same to the bit.
Quaternion SlerpOver(const RotationSpan& span, const Quaternion& x, const Quaternion& y, float a) {
  const Quaternion z = span.flip ? -y : y;
  if (span.linear) {
    return Quaternion(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a),
                      glm::mix(x.z, z.z, a));
  }
  return (std::sin((1.0f - a) * span.angle) * x + std::sin(a * span.angle) * z) / span.sinAngle;
}

// Exact comparison: a span computed from different key values is rejected, and the caller computes
// the slerp afresh.
bool Matches(const RotationSpan& span, const Quaternion& x, const Quaternion& y) {
  return span.from == x && span.to == y;
}

}  // namespace

Quaternion ClipSampler::SampleRotation(const std::vector<RotationKey>& keys, float t,
                                       const std::vector<RotationSpan>* spans) {
  if (keys.empty()) return Quaternion(1, 0, 0, 0);
  const int i = KeyBefore(keys, t);
  if (i < 0) return keys.front().value;
  if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
  const Quaternion& x = keys[i].value;
  const Quaternion& y = keys[i + 1].value;
  const float a = Fraction(keys[i], keys[i + 1], t);
  if (spans && static_cast<std::size_t>(i) < spans->size() && Matches((*spans)[i], x, y))
    return glm::normalize(SlerpOver((*spans)[i], x, y, a));
  return glm::normalize(glm::slerp(x, y, a));
}

TrackSample ClipSampler::SampleTrack(const NodeTrack& track, float t,
                                     const std::vector<RotationSpan>* spans) {
  TrackSample s;
  s.hasPosition = !track.position.empty();
  s.hasRotation = !track.rotation.empty();
  s.hasScale = !track.scale.empty();
  // The fallbacks are neutral values; the has flags tell them apart from keyed ones.
  s.position = SampleVector(track.position, t, Vector3(0));
  s.rotation = SampleRotation(track.rotation, t, spans);
  s.scale = SampleVector(track.scale, t, Vector3(1));
  return s;
}

void ClipSampler::SampleClip(const AnimationClip& clip, float t, std::vector<TrackSample>& out) {
  out.resize(clip.tracks.size());
  // Spans are indexed by track, so they are used only when there is one list per track.
  const bool spans = clip.rotationSpans.size() == clip.tracks.size();
  for (std::size_t i = 0; i < clip.tracks.size(); ++i)
    out[i] = SampleTrack(clip.tracks[i], t, spans ? &clip.rotationSpans[i] : nullptr);
}

}  // namespace engine
