#include "battle/fix_width_camera.h"

#include <gtest/gtest.h>

namespace {

TEST(FixWidthCameraTest, VerticalFovKeepsThirtyDegreesAcrossOnNarrowScreens) {
  const std::pair<float, float> cases[] = {
      {0.6f, 50.0f},  {1.0f, 50.0f},     {0.5625f, 50.94f},
      {0.5f, 56.37f}, {0.4615f, 60.28f}, {FixWidthCamera::STANDARD_ASPECT, 50.66f},
  };
  for (const auto& [aspect, fov] : cases) {
    EXPECT_NEAR(FixWidthCamera::VerticalFovFor(aspect), fov, 0.01f) << "aspect " << aspect;
  }
}

}  // namespace
