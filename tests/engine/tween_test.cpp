/*
 * Runs tweens frame by frame and compares the animated values with numbers worked out from the
 * ease curves. Time moves mostly in steps of 1/16 s, so a frame count maps exactly to a point on a
 * curve. Sequences, delays, kills, owner destruction and slot reuse are checked through the
 * handles that the tweens return, while callbacks leave their traces in counters or the journal.
 * The order of creating, stepping and killing matters in these tests, because a tween only
 * advances when a frame runs.
 */
#include "engine/core/tween.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/color_target.h"
#include "engine/core/ref.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// An exact binary fraction below the frame clamp, so elapsed times add up without rounding.
constexpr double STEP = 1.0 / 16;

// A component to attach to an object and a colour target in one, so fades and tints can be tested
// without any rendering.
struct Swatch : Component, ColorTarget {
  Color color{1, 1, 1, 1};
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
};

class TweenTest : public WorldTest {
 protected:
  void SetUp() override { go = GameObject::Create("target"); }
  float X() const { return go->transform().position().x; }
  GameObject* go = nullptr;
};

struct EaseCase {
  Ease ease;
  float at;        // seconds into a 1 s tween from 0 to 10
  float expected;  // x at that time
};

// Gives the readable part of the generated test names; an ease without a case here falls back to
// its number.
std::string EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuart:
      return "OutQuart";
  }
  return "Ease" + std::to_string(static_cast<int>(ease));
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of EaseCase.
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << EaseName(c.ease) << " at " << c.at << " s";
}

class EaseValues : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseValues, PositionFollowsTheCurve) {
  const EaseCase& c = GetParam();
  Tween::Move(go->transform(), {10, 0, 0}, 1.0f).SetEase(c.ease);
  // Adding 0.5 before the cast rounds to the nearest frame: 0.25 s gives 4.5, cut to 4 frames.
  Frames(static_cast<int>(c.at * 16 + 0.5f), STEP);
  EXPECT_NEAR(X(), c.expected, 1e-4);
}

// Expected values are 10 times the curve: out-quad at 0.25 is 1 - 0.75² = 0.4375, so 4.375;
// out-quart at 0.5 is 1 - 0.5⁴ = 0.9375, so 9.375.
INSTANTIATE_TEST_SUITE_P(
    Engine, EaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 2.5f}, EaseCase{Ease::Linear, 0.75f, 7.5f},
                      EaseCase{Ease::OutQuad, 0.25f, 4.375f}, EaseCase{Ease::OutQuad, 0.5f, 7.5f},
                      EaseCase{Ease::InQuad, 0.5f, 2.5f}, EaseCase{Ease::InQuad, 0.75f, 5.625f},
                      EaseCase{Ease::OutQuart, 0.5f, 9.375f},
                      EaseCase{Ease::OutQuart, 1.0f, 10.0f}),
    [](const auto& info) {
      // Test names allow no decimal point, hence hundredths: 0.25 s becomes LinearAt25Hundredths.
      // The names must also be unique within the suite.
      return EaseName(info.param.ease) + "At" + std::to_string(std::lround(info.param.at * 100)) +
             "Hundredths";
    });

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelayReadsTheStartLate) {
  Tween t = Tween::LocalMoveY(go->transform(), 4.0f, 1.0f).SetDelay(0.5f);
  Frames(4, STEP);
  go->transform().SetLocalPosition({0, 2, 0});  // moved before the delay is over
  Frames(4, STEP);
  // Eight frames make up the 0.5 s delay, so the tween stands at its very start and y is still the
  // moved value.
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 2.0f);
  Frames(8, STEP);  // 0.5 s into the tween: out-quad gives 0.75
  // The start was read as 2 after the delay, not 0 at creation: 2 + 0.75 * (4 - 2) = 3.5.
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 3.5f);
  // The delay counts: 0.5 + 1.
  EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
  Frames(8, STEP);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 4.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, SpeedBasedTimingAndCallbacks) {
  int updates = 0, completions = 0;
  Tween::Move(go->transform(), {6, 0, 0}, 3.0f)  // 3 units per second: 2 s
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completions; });
  Frames(16, STEP);
  EXPECT_FLOAT_EQ(X(), 3.0f);
  Frames(16, STEP);
  // Half a second past the end, so a tween that kept running would show up in the counts below.
  Frames(8, STEP);
  EXPECT_FLOAT_EQ(X(), 6.0f);
  EXPECT_EQ(updates, 32);  // one per frame of its 2 s
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequenceAppendsAndInsertsAtTimes) {
  Tween seq = Tween::NewSequence();
  // The timeline: move from 0 to 1 s, callback at 1 s, scale from 0.5 to 1.5 s, height from 1.5 to
  // 2 s. An inserted tween that ends later than the appended ones pushes back the next append.
  seq.Append(Tween::Move(go->transform(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .AppendCallback([&] { journal.push_back("after move"); })
      .Insert(0.5f, Tween::Scale(go->transform(), {3, 3, 3}, 1.0f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveY(go->transform(), 2.0f, 0.5f).SetEase(Ease::Linear))
      .OnComplete([&] { journal.push_back("done"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);

  Frames(12, STEP);  // 0.75 s: move at 3, scale a quarter in
  EXPECT_FLOAT_EQ(X(), 3.0f);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
  Frames(12, STEP);  // 1.5 s: the scale is done; the height tween was appended after it, at 1.5 s
  EXPECT_THAT(journal, ElementsAre("after move"));
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 3.0f);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 0.0f);
  Frames(4, STEP);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 1.0f);
  Frames(4, STEP);
  EXPECT_THAT(journal, ElementsAre("after move", "done"));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  auto* swatch = go->AddComponent<Swatch>();
  int completions = 0;
  Tween fade = Tween::Fade(*swatch, 0.0f, 1.0f).OnComplete([&] { ++completions; });
  Tween tint = Tween::Tint(*swatch, Color{1, 0, 0, 1}, 1.0f).SetEase(Ease::Linear);
  world.Frame(0.5);  // clamped to 0.1
  tint.Kill();
  // Copied before the fade is completed, so it shows the tint alone: after 0.1 s of a linear 1 s
  // tint, green has gone from 1 to 0.9.
  const Color atKill = swatch->color;
  // Completing on kill jumps to the end value and runs OnComplete at once, without waiting for a
  // frame.
  fade.Kill(true);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(swatch->color.a, 0.0f);
  EXPECT_FLOAT_EQ(atKill.g, 0.9f);
  world.Frame(0.1);
  EXPECT_FLOAT_EQ(swatch->color.g, 0.9f);  // the killed tint moves no more
  fade.Kill(true);                         // a dead handle does nothing
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, NumberTweenKeepsSixtyFourBitsAndDiesWithItsOwner) {
  std::int64_t seen = 0;
  // Far above 2^53: doubles near this value are 1024 apart, so interpolating in floating point
  // would lose the steps of 50 checked here.
  const std::int64_t big = 9'000'000'000'000'000'001;
  Tween::Number(*go, big - 100, big, 1.0f, [&](std::int64_t v) { seen = v; }).SetEase(Ease::Linear);
  Frames(8, STEP);
  EXPECT_EQ(seen, big - 50);

  int completions = 0;
  Tween t = Tween::Move(go->transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  Destroy(go);
  // No completion may be reported for a tween whose target went away; it ends silently.
  world.Frame(0.1);
  world.Frame(0.1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, NumberTweenWiderThanTheIntegerRangeStaysBetweenItsEnds) {
  // The span of 12e18 exceeds the largest signed 64-bit value, about 9.22e18, so to - from would
  // overflow.
  const std::int64_t from = -6'000'000'000'000'000'000, to = 6'000'000'000'000'000'000;
  std::vector<std::int64_t> seen;
  Tween::Number(*go, from, to, 1.0f, [&](std::int64_t v) {
    seen.push_back(v);
  }).SetEase(Ease::Linear);
  Frames(17, STEP);
  // Seventeen frames but sixteen values: the tween ends on frame 16 and the callback is not called
  // again.
  ASSERT_EQ(seen.size(), 16u);
  // Index 7 is the eighth frame, 0.5 s in and halfway between the ends.
  EXPECT_EQ(seen[7], 0);
  EXPECT_EQ(seen.back(), to);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweenTest, KillingATweenInsideASequenceLeavesTheNextTweenInItsSlotAlone) {
  GameObject* other = GameObject::Create("other");
  Tween seq = Tween::NewSequence();
  Tween child = Tween::Move(go->transform(), {4, 0, 0}, 1.0f);
  seq.Append(child).AppendInterval(1.0f);
  world.Frame(STEP);
  child.Kill();
  world.Frame(STEP);  // the killed child's slot is free for the next tween
  // Created while the sequence still runs, so a sequence that kept using the old slot would drive
  // this tween as well.
  Tween tenant = Tween::Move(other->transform(), {8, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(8, STEP);
  EXPECT_FLOAT_EQ(other->transform().position().x, 4.0f);  // its own clock only
  // Killing the sequence must not reach the tenant through the slot its dead child once held.
  seq.Kill();
  EXPECT_TRUE(tenant.IsActive());
  Frames(8, STEP);
  EXPECT_FLOAT_EQ(other->transform().position().x, 8.0f);
}

TEST_F(TweenTest, TaskAwaitsCompletionAndIgnoreTimeScaleRunsAtZeroScale) {
  struct Host : Component {};
  auto* host = go->AddComponent<Host>();
  Tween t = Tween::Move(go->transform(), {1, 0, 0}, 0.5f).SetIgnoreTimeScale();
  // A coroutine lambda's captures live in the closure, not in the coroutine frame, so waiter has
  // to be a named local that outlives the suspended task.
  auto waiter = [&]() -> Task {
    co_await t.WaitForCompletion();
    journal.push_back("tween over");
  };
  host->StartCoroutine(waiter());
  // Scaled time now stands still, so only a tween that ignores the scale can finish.
  Time::SetTimeScale(0);
  Frames(5, 0.1);  // the tween ends in the tween phase of frame 5, after the tasks ran
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(journal.empty());
  world.Frame(0.1);
  EXPECT_THAT(journal, ElementsAre("tween over"));
}

TEST_F(TweenTest, CallbackExceptionsAreContained) {
  Tween::Move(go->transform(), {1, 0, 0}, 0.1f).OnComplete([] {
    throw std::runtime_error("bad callback");
  });
  world.Frame(0.1);
  EXPECT_TRUE(log.Contains("bad callback"));
  // The tween had reached its end value although its completion callback threw.
  EXPECT_FLOAT_EQ(X(), 1.0f);
}

}  // namespace
}  // namespace engine::testing
