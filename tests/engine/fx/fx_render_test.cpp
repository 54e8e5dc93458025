/*
 * Draws effect components into an offscreen target 128 pixels square and checks them by reading
 * pixels back. One window and one renderer serve the whole suite, while each test gets its own
 * world, target, camera and environment. The sky is black, so a pixel clearly above black was
 * drawn by something the test placed. A test sets up its components, advances the world where the
 * effect needs time, then calls Picture, which renders and reads back in one step.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/fx/bar.h"
#include "engine/fx/outline.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/trail_renderer.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/window.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"

namespace engine {
namespace {

constexpr int SIDE = 128;
const Color SKY{0, 0, 0, 1};

// Pictures of the effects through the scene renderer, on the offscreen EGL path.
class FxRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before the window is created, because SDL picks its video driver when it starts
    // up. The final 1 replaces a value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    // The static pointers outlive each single test, so ownership is released here and ends in
    // TearDownTestSuite.
    window_ = Window::Create({"fx test", SIDE, SIDE, false, true, false}, &error).release();
    ASSERT_NE(window_, nullptr) << error;
    renderer_ = Renderer::Create(&error).release();
    ASSERT_NE(renderer_, nullptr) << error;
    ASSERT_NE(renderer_->effects(), nullptr);
  }
  static void TearDownTestSuite() {
    // Reverse order of creation: the renderer goes while the window still exists.
    delete renderer_;
    delete window_;
  }
  void SetUp() override {
    target_ = RenderTarget::Create({SIDE, SIDE});
    ASSERT_NE(target_, nullptr);
    camera_ = GameObject::Create("camera")->AddComponent<Camera>();
    camera_->aspect = 1;
    camera_->transform().SetPosition({0, 0, -5});
    auto* environment = GameObject::Create("environment")->AddComponent<Environment>();
    // One colour for zenith and horizon gives an even background. Vignette and shadows are off so
    // they cannot shift the colours that the tests compare with fixed limits.
    environment->settings.skyZenith = environment->settings.skyHorizon = SKY;
    environment->settings.vignette = 0;
    environment->settings.shadowStrength = 0;
  }
  Image Picture() {
    SceneRenderer::Render(*renderer_, *target_, *camera_);
    return target_->ReadPixels();
  }
  // The limit of 8 in 255 leaves a little room for rounding around pure black.
  static bool IsSky(Color32 c) { return c.r < 8 && c.g < 8 && c.b < 8; }

  // Constructed before SetUp runs, so the objects created there have a world to live in.
  World world;
  Camera* camera_ = nullptr;
  std::unique_ptr<RenderTarget> target_;
  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
};

TEST_F(FxRenderTest, ABarShowsItsFillFractionInItsGradientColourFacingTheCamera) {
  GameObject* holder = GameObject::Create("bar");
  // Turned away: the bar still faces the camera.
  holder->transform().SetEulerAngles({0, 70, 0});
  auto* bar = holder->AddComponent<Bar>();
  bar->size = {4, 0.6f};
  // Without a border the scanned row holds just sky, red background and fill.
  bar->border = 0;
  bar->backgroundColor = {1, 0, 0, 1};
  // Neither end of the gradient has any red, so the red channel alone tells fill from background.
  bar->mainGradient = Gradient::TwoColor({0, 0, 1, 1}, {0, 1, 0, 1});
  struct Case {
    float amount;
    float fraction;
  } cases[] = {{60, 0.6f}, {25, 0.25f}, {100, 1.0f}, {0, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    bar->SetAmount(c.amount);
    Image image = Picture();
    int row = SIDE / 2;
    int background = 0;
    int fill = 0;
    int firstFill = SIDE;
    int lastBackground = -1;
    Color32 fillColor{};
    for (int x = 0; x < SIDE; ++x) {
      Color32 p = image.Pixel(x, row);
      if (p.r > 200 && p.g < 40 && p.b < 40) {
        ++background;
        lastBackground = x;
      } else if (!IsSky(p) && p.r < 40) {
        ++fill;
        firstFill = std::min(firstFill, x);
      }
    }
    // More than 42 of the 128 pixels must belong to the bar; this also keeps the division below
    // away from zero.
    ASSERT_GT(background + fill, SIDE / 3);
    // Measured against the bar's own drawn width, so the camera distance does not matter.
    EXPECT_NEAR(static_cast<float>(fill) / static_cast<float>(background + fill), c.fraction,
                0.03f);
    // At amounts 0 and 100 one of the two parts is missing and there is no order to compare.
    if (fill > 0 && background > 0) {
      EXPECT_LT(firstFill, lastBackground) << "the fill starts at the left end";
    }
    if (fill > 0) {
      // Sampled in the middle of the fill, away from its edges. For amount 25 the expected green
      // is about 64 and blue about 191.
      fillColor = image.Pixel(firstFill + fill / 2, row);
      // The gradient at amount / 100: blue to green.
      EXPECT_NEAR(fillColor.g, 255 * c.fraction, 6);
      EXPECT_NEAR(fillColor.b, 255 * (1 - c.fraction), 6);
    }
  }
}

TEST_F(FxRenderTest, ParticlesGlowWhileAliveAndAreGoneWhenTheyDie) {
  GameObject* fx = GameObject::Create("fx");
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->bursts = {{0.0f, 60}};
  ps->startSpeed = {2, 4};
  ps->startSize = {0.3f, 0.5f};
  ps->startLifetime = {0.5f, 0.5f};
  ps->startColor = {1, 0.5f, 0.1f, 1};
  ps->duration = 0.1f;
  world.Frame(0.1);                              // born
  for (int i = 0; i < 3; ++i) world.Frame(0.1);  // thrown out
  Image alive = Picture();
  SdlPng::Write(std::string(MF_BINARY_DIR) + "/fx_particles_test.png", alive);
  int lit = 0;
  // Searches the middle 64 by 64 pixels, where the burst starts out.
  for (int y = SIDE / 4; y < 3 * SIDE / 4; ++y) {
    for (int x = SIDE / 4; x < 3 * SIDE / 4; ++x) {
      Color32 p = alive.Pixel(x, y);
      if (p.r > 60 && p.r > p.b) ++lit;
    }
  }
  EXPECT_GT(lit, 200);
  EXPECT_TRUE(IsSky(alive.Pixel(2, 2)));
  // Seven frames of 0.1 s have now run, past the 0.5 s lifetime that both ends of the range give.
  for (int i = 0; i < 3; ++i) world.Frame(0.1);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(IsSky(Picture().Pixel(SIDE / 2, SIDE / 2)));
}

// Every effect in one picture, written beside the build for a look.
TEST_F(FxRenderTest, AllEffectsTogether) {
  camera_->transform().SetPosition({0, 2, -6});
  camera_->transform().LookAt({0, 0.5f, 0});
  GameObject::Create("light")->transform();
  GameObject* unit = GameObject::Create("unit");
  unit->AddComponent<MeshRenderer>(MeshFactory::Box({1, 1, 1}), Color{0.6f, 0.6f, 0.7f, 1});
  unit->transform().SetPosition({-1.2f, 0.5f, 0});
  auto* outline = unit->AddComponent<Outline>();
  outline->enabled = true;
  outline->width = 0.08f;
  GameObject* barObject = GameObject::Create("bar");
  barObject->transform().SetPosition({-1.2f, 1.5f, 0});
  barObject->AddComponent<Bar>()->SetAmount(60);
  GameObject* sword = GameObject::Create("sword");
  auto* trail = sword->AddComponent<TrailRenderer>();
  trail->width = 0.3f;
  trail->time = 1;
  trail->colorGradient = Gradient::TwoColor({0.3f, 0.8f, 1, 1}, {0.3f, 0.8f, 1, 0});
  // Moves the sword along an arc of 2.5 radians, one step a frame, because a trail needs movement
  // over time. These 0.55 s and the 0.3 s of particle frames below stay under the trail's time of
  // 1.
  for (int i = 0; i <= 10; ++i) {
    float a = static_cast<float>(i) * 0.25f;
    sword->transform().SetPosition({1.2f + std::cos(a), 0.8f + std::sin(a), 0});
    world.Frame(0.05);
  }
  GameObject* fx = GameObject::Create("fx");
  fx->transform().SetPosition({1.2f, 0.2f, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->shape = ParticleSystem::Shape::Cone;
  ps->bursts = {{0.0f, 40}};
  ps->startColor = {1, 0.6f, 0.2f, 1};
  ps->colorOverLifetime = Gradient::TwoColor({1, 1, 0.5f, 1}, {1, 0.2f, 0, 0});
  for (int i = 0; i < 3; ++i) world.Frame(0.1);
  Image image = Picture();
  SdlPng::Write(std::string(MF_BINARY_DIR) + "/fx_render_test.png", image);
  // The outline's rim sits just outside the box's left face.
  int rim = 0;
  for (int y = 0; y < SIDE; ++y) {
    // Stays in the left half, where the box is; trail and particles sit around x = 1.2 on the
    // right.
    for (int x = 0; x < SIDE / 2; ++x) {
      Color32 p = image.Pixel(x, y);
      // Strong red and green with little blue means yellow, which the bluish grey box cannot give.
      if (p.r > 200 && p.g > 170 && p.b < 90) ++rim;
    }
  }
  EXPECT_GT(rim, 20);
}

}  // namespace
}  // namespace engine
