/*
 * Pins down how clips are sampled: interpolation between keys, mapping a running time into a clip,
 * turning a whole clip into track samples, and raising events over a window of time. Cases go
 * through static functions that take what they need as arguments, so the tests share no state and
 * can run in any order. Event cases build their clip with one helper and collect fired names with
 * another, so a case checks order as well as count.
 */
#include "engine/anim/clip_sampler.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/transform.h"

namespace engine {
namespace {

AnimationClip ClipWithEvents(float length, std::vector<AnimationEvent> events) {
  AnimationClip clip;
  clip.name = "c";
  clip.length = length;
  clip.events = std::move(events);
  // Runs last, once the length and the events are in place.
  clip.Normalize();
  return clip;
}

TEST(ClipSamplerTest, VectorKeysInterpolateAndHoldAtTheEnds) {
  const std::vector<VectorKey> keys{{0.5f, {0, 0, 0}}, {1.5f, {2, 4, -2}}};
  struct Case {
    float t;
    Vector3 expected;
  } cases[] = {
      {0.0f, {0, 0, 0}},         {0.5f, {0, 0, 0}},  {1.0f, {1, 2, -1}},
      {1.25f, {1.5f, 3, -1.5f}}, {1.5f, {2, 4, -2}}, {9.0f, {2, 4, -2}},
  };
  // The fallback of 7 matches no expected value, so returning it for keys that exist would fail.
  // At 1.25 the fraction is (1.25 - 0.5) / 1 = 0.75, which gives (1.5, 3, -1.5).
  for (const Case& c : cases) {
    const Vector3 v = ClipSampler::SampleVector(keys, c.t, Vector3(7));
    EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.t;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.t;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5) << c.t;
  }
  EXPECT_EQ(ClipSampler::SampleVector({}, 1, Vector3(7)), Vector3(7));
}

TEST(ClipSamplerTest, RotationKeysTurnTheShortWay) {
  // 350 degrees is -10: halfway from 10 must be 0, not 180.
  const std::vector<RotationKey> keys{{0, Transform::Euler({0, 10, 0})},
                                      {1, Transform::Euler({0, 350, 0})}};
  const Quaternion half = ClipSampler::SampleRotation(keys, 0.5f);
  // A quaternion and its negation are the same rotation, so the absolute dot product with the
  // identity is 1 for either sign.
  EXPECT_NEAR(std::abs(glm::dot(half, Quaternion(1, 0, 0, 0))), 1.0f, 1e-5);

  const std::vector<RotationKey> quarter{{0, Transform::Euler({0, 0, 0})},
                                         {1, Transform::Euler({0, 90, 0})}};
  const Vector3 e = Transform::ToEuler(ClipSampler::SampleRotation(quarter, 0.5f));
  EXPECT_NEAR(e.y, 45, 1e-3);
}

TEST(ClipSamplerTest, ClipTimeWrapsLoopsAndClampsTheRest) {
  const AnimationClip clip = ClipWithEvents(2, {});
  EXPECT_FLOAT_EQ(ClipSampler::ClipTime(clip, 5.0f, true), 1.0f);
  EXPECT_FLOAT_EQ(ClipSampler::ClipTime(clip, 5.0f, false), 2.0f);
  EXPECT_FLOAT_EQ(ClipSampler::ClipTime(clip, -1.0f, false), 0.0f);
  // A length of 0 leaves no cycle to wrap into, so even a looping clip must answer 0.
  EXPECT_FLOAT_EQ(ClipSampler::ClipTime(ClipWithEvents(0, {}), 3.0f, true), 0.0f);
}

TEST(ClipSamplerTest, SamplingATrackMarksOnlyTheChannelsItHas) {
  AnimationClip clip;
  clip.length = 1;
  // Only the rotation list has keys. The clip is not normalized, so sampling must work without
  // that step.
  clip.tracks.push_back({"arm", {}, {{0, Transform::Euler({90, 0, 0})}}, {}});
  std::vector<TrackSample> out;
  ClipSampler::SampleClip(clip, 0.5f, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(out[0].hasPosition);
  EXPECT_TRUE(out[0].hasRotation);
  EXPECT_FALSE(out[0].hasScale);
}

std::vector<std::string> Events(const AnimationClip& clip, bool loop, float from, float to) {
  std::vector<std::string> fired;
  ClipSampler::ForEachEvent(clip, loop, from, to,
                            [&](const AnimationEvent& e) { fired.push_back(e.name); });
  return fired;
}

TEST(ClipSamplerTest, EventsFireOncePerPassOfTheirTime) {
  // A window takes its start and leaves out its end, so adjoining steps never raise an event
  // twice. An event at the clip's length is the exception: it belongs to the pass that is ending
  // and comes before the next pass's start.
  const AnimationClip clip = ClipWithEvents(1, {{0, "start"}, {0.4f, "hit"}, {1, "end"}});
  using V = std::vector<std::string>;
  struct Case {
    bool loop;
    float from, to;
    V expected;
  } cases[] = {
      {false, 0, 0.1f, V{"start"}},           // the first step of a state raises an event at 0
      {false, 0.1f, 0.4f, V{}},               // the window ends before 0.4
      {false, 0.4f, 0.5f, V{"hit"}},          // and the next one takes it
      {false, 0.9f, 1.3f, V{"end"}},          // the end of a clip that stops there is reached
      {false, 1.0f, 1.5f, V{}},               // and passed only once
      {true, 0.9f, 1.1f, V{"end", "start"}},  // a loop's end and its next start
      {true, 0.3f, 2.5f, V{"hit", "end", "start", "hit", "end", "start", "hit"}},
      {true, 0.5f, 0.5f, V{}},  // no time, no events (time scale 0)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Events(clip, c.loop, c.from, c.to), c.expected)
        << c.loop << " " << c.from << " " << c.to;
  }
}

TEST(ClipSamplerTest, AHugeStepRaisesOnlyTheLastFewCycles) {
  const AnimationClip clip = ClipWithEvents(1, {{0.5f, "hit"}});
  // The window crosses the event 1000 times, but the sampler limits how many cycles it replays.
  // The 4 is tied to that limit and must change with it.
  EXPECT_EQ(Events(clip, true, 0, 1000).size(), 4u);
}

}  // namespace
}  // namespace engine
