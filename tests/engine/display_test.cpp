// The display's parts end together and in order, also when the code that holds it throws.
#include "engine/render/display.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/scene_renderer.h"

namespace engine {
namespace {

std::unique_ptr<Display> OpenOffscreen(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return Display::Open(Window::Create({"display test", 64, 96, false, true, false}, &error), {},
                       &error);
}

TEST(DisplayTest, AThrowWhileItIsOpenLeavesNoSharedRendererBehind) {
  LogCapture log;
  std::string error;
  Renderer* shared = nullptr;
  try {
    std::unique_ptr<Display> display = OpenOffscreen(error);
    ASSERT_NE(display, nullptr) << error;
    shared = SceneRenderer::shared();
    EXPECT_EQ(shared, &display->renderer());
    EXPECT_EQ(display->target().Size(), display->window().DrawableSize());
    throw std::runtime_error("the scene build failed");
  } catch (const std::runtime_error&) {
  }
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(SceneRenderer::shared(), nullptr);
  // A scene that wants a picture now hears there is no renderer instead of using a freed one.
  World world;
  const Camera* camera = GameObject::Create("camera")->AddComponent<Camera>();
  EXPECT_FALSE(SceneRenderer::Render(*camera));
  // And a display opened again in the same process works as the first did.
  std::unique_ptr<Display> again = OpenOffscreen(error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(SceneRenderer::shared(), &again->renderer());
}

TEST(DisplayTest, NoWindowMeansNoDisplay) {
  std::string error;
  EXPECT_EQ(Display::Open(nullptr, {}, &error), nullptr);
  EXPECT_EQ(SceneRenderer::shared(), nullptr);
}

}  // namespace
}  // namespace engine
