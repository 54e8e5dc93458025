#include "engine/core/time.h"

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

}  // namespace
}  // namespace engine::testing
