#include "engine/render/scene_height.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// A run of frames of one time, and the height asked for after the last of them.
struct Frames {
  double ms;
  int count;
  int heightAfter;
};

struct Case {
  const char* name;
  std::vector<Frames> frames;
  int floor = 640;
  int ceiling = 960;
};

SceneHeight::Settings Small(int floor, int ceiling) {
  SceneHeight::Settings settings;
  settings.ceiling = ceiling;
  settings.floor = floor;
  settings.step = 80;
  settings.budgetMs = 16.0;
  settings.overFrames = 3;
  settings.settleFrames = 2;
  settings.roomFrames = 4;
  settings.roomOutliers = 1;
  settings.mostRoomFrames = 16;
  settings.roomShare = 0.8;
  settings.settledFrames = 10;
  return settings;
}

// Budget 16 ms; a raise from h to h' needs 4 frames of at most 12.8 ms x (h / h')^2, or 16 within
// the budget; the first two frames after a change are not judged.
TEST(SceneHeightTest, FrameTimesStepTheHeightDownFastAndUpSlowlyWithinItsBounds) {
  const std::vector<Case> cases = {
      {"frames within the budget keep the ceiling", {{15.9, 50, 960}}},
      {"a slow frame now and then is no reason to lower",
       {{15, 10, 960}, {40, 2, 960}, {15, 1, 960}, {40, 2, 960}, {15, 10, 960}}},
      {"three slow frames lower at once, as far as their overrun asks",
       {{20, 2, 960}, {20, 1, 800}}},
      {"a slight overrun lowers a step", {{16.5, 3, 880}}},
      {"a frame four times over falls to the floor and no lower", {{64, 3, 640}, {64, 30, 640}}},
      {"the frames just after a change are not judged",
       {{20, 3, 800}, {100, 2, 800}, {20, 2, 800}, {20, 1, 640}}},
      {"room for the next step raises it one step at a time",
       {{20, 3, 800}, {8, 2, 800}, {8, 3, 800}, {8, 1, 880}, {8, 6, 960}, {8, 20, 960}}},
      {"frames within the budget but without room hold the height a while, then try a step",
       {{20, 3, 800}, {12, 17, 800}, {12, 1, 880}}},
      {"a tried step taken back is tried again after twice the wait",
       {{20, 3, 800}, {12, 18, 880}, {17, 5, 800}, {12, 33, 800}, {12, 1, 880}}},
      {"one frame without room among the rest does not hold a raise back",
       {{20, 3, 800}, {8, 2, 800}, {14, 1, 800}, {8, 2, 800}, {8, 1, 880}}},
      {"a raise taken back makes the next one wait twice as long",
       {{20, 3, 800}, {8, 6, 880}, {17, 5, 800}, {8, 2, 800}, {8, 4, 800}, {8, 4, 880}}},
      {"a floor off the steps is reached and left by the steps",
       {{64, 3, 600}, {8, 6, 640}, {8, 6, 720}},
       600},
      {"a ceiling at or under the floor never moves", {{64, 10, 480}, {8, 10, 480}}, 640, 480},
  };
  for (const Case& c : cases) {
    SceneHeight height(Small(c.floor, c.ceiling));
    EXPECT_EQ(height.Height(), c.ceiling) << c.name;
    int frame = 0;
    for (const Frames& run : c.frames) {
      int asked = 0;
      for (int i = 0; i < run.count; ++i) asked = height.Observe(run.ms);
      frame += run.count;
      EXPECT_EQ(asked, run.heightAfter) << c.name << ", after frame " << frame;
      EXPECT_EQ(height.Height(), asked) << c.name;
    }
  }
}

// A change is told once, when the height has held for a while; a height that never moved is not.
TEST(SceneHeightTest, AHeightIsSettledOnceAfterItHasHeld) {
  SceneHeight height(Small(640, 960));
  std::vector<int> settledAt;
  for (int frame = 1; frame <= 40; ++frame) {
    height.Observe(frame <= 20 ? 10.0 : 30.0);
    if (height.Settled()) settledAt.push_back(frame);
  }
  // Lowered at frame 23, to the floor at once (30 ms is far over); settled ten frames on.
  EXPECT_EQ(height.Height(), 640);
  EXPECT_EQ(settledAt, std::vector<int>{33});
  EXPECT_NEAR(height.RecentMs(), 30.0, 1e-9);
}

}  // namespace
}  // namespace engine
