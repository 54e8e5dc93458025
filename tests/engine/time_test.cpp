#include "engine/core/time.h"

#include <cstdint>
#include <sstream>

#include "engine/core/input.h"
#include "engine/core/task.h"
#include "engine/core/tween.h"

#include "tests/engine/world_fixture.h"

namespace engine::testing {
namespace {

struct FixedCounter : Component {
  int ticks = 0;
  float deltaSeen = 0;
  void FixedUpdate() override {
    ++ticks;
    deltaSeen = Time::deltaTime();
  }
};

// What game code sees of the clock, in order: every fixed tick, every update, a task stepping
// frame by frame and a tween made in an update.
struct ClockTrace : Component {
  std::vector<std::string>* trace = nullptr;
  void Start() override { StartCoroutine(EveryFrame()); }
  void FixedUpdate() override { Note("tick"); }
  void Update() override {
    Note(Input::GetPointerDown() ? "update down" : "update");
    if (Time::fixedTickCount() % 7 == 3) {
      Tween::Move(transform(), {1, 0, 0}, 0.05f).OnComplete([this] { Note("tween done"); });
    }
  }
  Task EveryFrame() {
    for (;;) {
      co_await NextFrame();
      Note("task");
    }
  }
  void Note(const char* what) {
    std::ostringstream line;
    line.precision(17);
    line << what << " " << Time::fixedTickCount() << " " << Time::timeAsDouble() << " "
         << Time::deltaTime();
    trace->push_back(line.str());
  }
};

class TimeTest : public WorldTest {};

TEST_F(TimeTest, StallIsClampedThenScaled) {
  Time::SetTimeScale(0.5f);
  world.Frame(5.0);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::time(), 0.05f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 5.0f);
}

TEST_F(TimeTest, FixedTicksComeFromAnAccumulatorOfScaledTime) {
  auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
  world.Frame(0.0);  // Start
  world.Frame(0.05);
  EXPECT_EQ(counter->ticks, 2);  // 0.05 s: two ticks and 0.01 s carried over
  world.Frame(0.01);
  EXPECT_EQ(counter->ticks, 3);
  EXPECT_FLOAT_EQ(counter->deltaSeen, Time::fixedDeltaTime);
  world.Frame(3.0);  // clamped to 0.1 s: five ticks, not 150
  EXPECT_EQ(counter->ticks, 8);
  Time::SetTimeScale(0);
  world.Frame(0.1);
  EXPECT_EQ(counter->ticks, 8);
}

TEST(TimeScaleTest, AFrameAtScaleTwoIsTwoFramesAtScaleOneToTheBit) {
  LogCapture log;
  // Uneven frames, one under a tick, and stalls past the clamp (which must drop game time per
  // pass exactly as a frame at scale 1 does).
  const double deltas[] = {0.0, 1.0 / 60, 0.013, 0.35, 1.0 / 60, 0.07, 2.5, 0.031};
  auto run = [&](float scale, int framesPerDelta, std::vector<std::string>& trace) {
    World fresh;
    auto* clock = GameObject::Create("clock")->AddComponent<ClockTrace>();
    clock->trace = &trace;
    Time::SetTimeScale(scale);
    for (double delta : deltas) {
      if (delta == 0.07) Input::InjectDown({1, 1});  // a press is read in one update only
      for (int i = 0; i < framesPerDelta; ++i) fresh.Frame(delta);
    }
    return std::pair{fresh.frameCount(), Time::realtimeAsDouble()};
  };
  std::vector<std::string> single, doubled;
  const auto [framesAt1, realAt1] = run(1, 2, single);
  const auto [framesAt2, realAt2] = run(2, 1, doubled);
  EXPECT_EQ(doubled, single);
  EXPECT_EQ(framesAt2 * 2, framesAt1);
  EXPECT_NEAR(realAt2 * 2, realAt1, 1e-9);  // real time runs as it comes, whatever the scale
}

TEST_F(TimeTest, OnlyWholeScalesRunExtraPasses) {
  const struct {
    float scale;
    int passes;
  } cases[] = {{0, 1}, {0.5f, 1}, {1, 1}, {1.5f, 1}, {2, 2}, {3, 3}, {2.5f, 1}, {8, 8}, {9, 1}};
  for (const auto& c : cases) {
    Time::SetTimeScale(c.scale);
    EXPECT_EQ(Time::PassesPerFrame(), c.passes) << "scale " << c.scale;
  }
  Time::SetTimeScale(2);
  world.Frame(0.05);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.025f);  // each pass's share of the real frame
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::time(), 0.1f);
}

}  // namespace
}  // namespace engine::testing
