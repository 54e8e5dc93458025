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
#include "engine/render/shader.h"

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

// Opening the display lets the shader compiler go once its programs are linked; a program made
// after that (a new picture setting, the programs the first frame did without) still builds and
// draws.
TEST(DisplayTest, AProgramBuiltAfterTheDisplayOpenedStillBuildsAndDraws) {
  std::string error;
  std::unique_ptr<Display> display = OpenOffscreen(error);
  ASSERT_NE(display, nullptr) << error;
  std::unique_ptr<Shader> later = Shader::Create(
      "later",
      "#version 300 es\n"
      "void main() {\n"
      "  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
      "  gl_Position = vec4(corner, 0.0, 1.0);\n"
      "}\n",
      "#version 300 es\n"
      "precision mediump float;\n"
      "uniform vec4 uColor;\n"
      "out vec4 colour;\n"
      "void main() { colour = uColor; }\n",
      &error);
  ASSERT_NE(later, nullptr) << error;
  RenderTarget& target = display->target();
  display->renderer().Clear(target, {0, 0, 1, 1});
  target.Bind();
  later->Use();
  later->Set("uColor", Vector4(1, 0, 0, 1));
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  target.Resolve();
  const Image picture = target.ReadPixels();
  const Color32 middle = picture.Pixel(picture.Width() / 2, picture.Height() / 2);
  EXPECT_EQ(middle.r, 255);
  EXPECT_EQ(middle.b, 0);
  // And the renderer's own programs build again for another shadow setting.
  Renderer::PictureSettings other = display->renderer().Picture();
  other.splitShadows = !other.splitShadows;
  LogCapture log;
  display->renderer().SetPicture(other);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // So do the programs left until the first frame is up.
  const auto warnings = log.Count(LogLevel::Warning);
  display->PrepareRest();
  EXPECT_EQ(log.Count(LogLevel::Warning), warnings);
  EXPECT_NE(display->renderer().effects(), nullptr);
}

TEST(DisplayTest, NoWindowMeansNoDisplay) {
  std::string error;
  EXPECT_EQ(Display::Open(nullptr, {}, &error), nullptr);
  EXPECT_EQ(SceneRenderer::shared(), nullptr);
}

}  // namespace
}  // namespace engine
