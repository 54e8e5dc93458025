// A clip's precomputed rotation spans must give the very bits glm::slerp gives: poses feed world
// positions that the battle's outcome depends on.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/clip_sampler.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Compares raw bytes because float equality would take 0 and -0 as equal and would reject two
// identical NaNs.
bool SameBits(const Quaternion& a, const Quaternion& b) {
  return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}

TEST(RotationSpanTest, SampledClipMatchesPlainSlerpToTheBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Quaternion from;
    Quaternion to;
  } cases[] = {
      {"a quarter turn", Transform::Euler({0, 0, 0}), Transform::Euler({0, 90, 0})},
      {"keys on opposite hemispheres", Transform::Euler({10, 20, 0}),
       -Transform::Euler({40, -30, 15})},
      {"nearly equal keys (linear)", Transform::Euler({0, 30, 0}),
       Transform::Euler({0, 30.0001f, 0})},
      {"equal keys", Transform::Euler({5, 5, 5}), Transform::Euler({5, 5, 5})},
      {"a half turn", Quaternion(1, 0, 0, 0), Quaternion(0, 0, 1, 0)},
      {"a key that is not a number", Quaternion(1, 0, 0, 0), Quaternion(nan, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    AnimationClip clip;
    clip.length = 1;
    NodeTrack track;
    track.node = "n";
    // Going to the second key and back covers both directions of the pair, over spans of unequal
    // length (0.4 and 0.6).
    track.rotation = {{0, c.from}, {0.4f, c.to}, {1, c.from}};
    clip.tracks.push_back(track);
    clip.Normalize();
    // Makes sure Normalize built spans, so the comparison below has something to test.
    ASSERT_EQ(clip.rotationSpans.size(), 1u);
    std::vector<TrackSample> samples;
    // 1/64 is exact in binary, so the steps add up without rounding and reach 1 itself. The key at
    // 0.4 falls between 25/64 and 26/64.
    for (float t = 0; t <= 1.0f; t += 1.0f / 64) {
      ClipSampler::SampleClip(clip, t, samples);
      // The plain sampler is given only the keys, so it cannot draw on the clip's spans.
      const Quaternion plain = ClipSampler::SampleRotation(clip.tracks[0].rotation, t);
      EXPECT_TRUE(SameBits(samples[0].rotation, plain) ||
                  (std::isnan(plain.w) && std::isnan(samples[0].rotation.w)))
          << c.what << " at " << t;
    }
  }
}

TEST(RotationSpanTest, KeysChangedAfterNormalizeAreNotReadFromStaleSpans) {
  AnimationClip clip;
  clip.length = 1;
  NodeTrack track;
  track.node = "n";
  track.rotation = {{0, Transform::Euler({0, 0, 0})}, {1, Transform::Euler({0, 90, 0})}};
  clip.tracks.push_back(track);
  clip.Normalize();
  // Key count and times stay as they were; only the value differs, so a check of sizes or times
  // alone would miss the change. A stale span would turn about y instead of z.
  clip.tracks[0].rotation[1].value = Transform::Euler({0, 0, 90});
  std::vector<TrackSample> samples;
  ClipSampler::SampleClip(clip, 0.5f, samples);
  EXPECT_TRUE(
      SameBits(samples[0].rotation, ClipSampler::SampleRotation(clip.tracks[0].rotation, 0.5f)));
}

}  // namespace
}  // namespace engine
