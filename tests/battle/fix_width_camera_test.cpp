/*
 * Checks how the vertical field of view follows from the screen's aspect, then that Fix applies it
 * to the main camera or logs one error when there is none.
 */
#include "battle/fix_width_camera.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace {

TEST(FixWidthCameraTest, VerticalFovKeepsThirtyDegreesAcrossOnNarrowScreens) {
  // At aspect 0.5 the half angle is atan(tan 15° / 0.5), about 28.19°, which gives 56.37°. At 0.6
  // the same sum gives about 48.1°, so the lower limit of 50° holds there.
  const std::pair<float, float> cases[] = {
      {0.6f, 50.0f},  {1.0f, 50.0f},     {0.5625f, 50.94f},
      {0.5f, 56.37f}, {0.4615f, 60.28f}, {FixWidthCamera::STANDARD_ASPECT, 50.66f},
  };
  for (const auto& [aspect, fov] : cases) {
    EXPECT_NEAR(FixWidthCamera::VerticalFovFor(aspect), fov, 0.01f) << "aspect " << aspect;
  }
}

TEST(FixWidthCameraTest, FixSetsTheMainCamerasFieldOfViewFromItsAspect) {
  engine::World world;
  auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  for (const auto& [aspect, fov] : {std::pair{0.5f, 56.37f}, std::pair{0.6f, 50.0f}}) {
    camera->aspect = aspect;
    // A start value that no case expects, so a match can only come from Fix.
    camera->fieldOfView = 10.0f;
    FixWidthCamera::Fix();
    EXPECT_NEAR(camera->fieldOfView, fov, 0.01f) << "aspect " << aspect;
  }
}

TEST(FixWidthCameraTest, FixWithoutACameraLogsAndLeaves) {
  engine::World world;
  engine::LogCapture log;
  FixWidthCamera::Fix();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
