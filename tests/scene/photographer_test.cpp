// The portrait capture inside one process: files named after the unit object and level, a unit
// that shows no level skipped, and the camera handed back as it was.
#include "flow/photographer.h"

#include <fstream>

#include <gtest/gtest.h>

#include "battle/melee_hero.h"
#include "battle/monster.h"
#include "content/asset_locator.h"
#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "scene/capture_scene.h"
#include "scene/unit_templates.h"
#include "tests/support/scratch_folder.h"

namespace {

// Members are destroyed in reverse order, so the renderer goes before the window it was created
// after. Keep the window declared first.
class PhotographerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window_ = engine::Window::Create({"photographer", 64, 64, false, true, false});
    if (!window_) GTEST_SKIP() << "no GL context for offscreen pictures";
    renderer_ = engine::Renderer::Create();
    if (!renderer_) GTEST_SKIP() << "renderer refused";
    // Rendering calls that are given only a camera, as in the camera test below, have no renderer
    // of their own to name, so one is shared here.
    engine::SceneRenderer::SetShared(renderer_.get());
    // The portraits take this size; the first test reads 90 by 160 back from a file.
    engine::Screen::SetSize(90, 160);
    data_ = ScratchFolder("mf_photo_");
    engine::Platform::SetDataPath(data_);
  }
  // Runs after a skipped SetUp too, when data_ may still be empty. The shared pointer is cleared
  // here because the renderer itself is destroyed only afterwards, with the fixture.
  void TearDown() override {
    engine::SceneRenderer::SetShared(nullptr);
    if (!data_.empty()) std::filesystem::remove_all(data_);
  }

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::filesystem::path data_;
};

TEST_F(PhotographerTest, EveryLevelOfEveryUnitInOrderAndAUnitWithoutRigsSkipped) {
  engine::World world;
  Photographer* photographer = CaptureScene::Build();
  ASSERT_EQ(photographer->monsters.size(), 2u);
  // A unit whose first level no rig shows, between the two real ones.
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<MeleeHero>();
  // The order becomes Melee, Bare, Ranged, so Ranged is at index 2 in the last check of this test.
  photographer->monsters.insert(photographer->monsters.begin() + 1, bare);
  // The frame limit makes a capture that never ends fail the next assertion instead of hanging the
  // run.
  for (int frame = 0; frame < 200 && !photographer->Finished(); ++frame) world.Frame(1.0 / 60);
  ASSERT_TRUE(photographer->Finished());
  EXPECT_FALSE(photographer->Failed());
  // Two units with 14 levels each give 28 files; the bare unit adds none.
  EXPECT_EQ(photographer->FilesWritten(), 28);

  const std::filesystem::path dir = data_ / "Game/Screenshots";
  EXPECT_EQ(photographer->OutputDir(), dir);
  for (const char* unit : {"Melee", "Ranged"}) {
    for (int level = 0; level < 14; ++level) {
      EXPECT_TRUE(
          std::filesystem::exists(dir / (std::string(unit) + "_" + std::to_string(level) + ".png")))
          << unit << " " << level;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "Bare_0.png"));
  auto third = engine::SdlPng::Read(dir / "Melee_2.png");
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->Width(), 90);
  EXPECT_EQ(third->Height(), 160);
  // Only the unit being photographed shows; the last one stays.
  EXPECT_FALSE(photographer->monsters[0]->gameObject().activeSelf());
  EXPECT_TRUE(photographer->monsters[2]->gameObject().activeSelf());
}

TEST_F(PhotographerTest, CameraDrawsToItsOwnTargetWithItsClearModeAgainAfterwards) {
  engine::World world;
  CaptureScene::Build();
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  auto own = engine::RenderTarget::Create({32, 32});
  auto screen = engine::RenderTarget::Create({32, 32});
  // The camera's own target and the active target are different objects, so restoring one in place
  // of the other would be noticed.
  camera->targetTexture = own.get();
  camera->clearFlags = engine::CameraClearFlags::Skybox;
  const engine::Color background = camera->backgroundColor;
  engine::RenderTarget::SetActive(screen.get());

  std::filesystem::path file = data_ / "shot.png";
  // 40 by 30 differs from both 32 by 32 targets, so the size read back below can only come from
  // these arguments.
  ASSERT_TRUE(Photographer::TakeTransparentScreenshot(*camera, 40, 30, file));
  EXPECT_EQ(camera->targetTexture, own.get());
  EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::Skybox);
  EXPECT_EQ(camera->backgroundColor, background);
  EXPECT_EQ(engine::RenderTarget::active(), screen.get());
  auto shot = engine::SdlPng::Read(file);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->Width(), 40);
  EXPECT_EQ(shot->Height(), 30);
  EXPECT_EQ(shot->Pixel(0, 0).a, 0);  // no sky behind the hero
  // Drawn again with its own clear mode, the sky is back and opaque.
  ASSERT_TRUE(engine::SceneRenderer::Render(*camera));
  EXPECT_EQ(own->ReadPixels().Pixel(0, 0).a, 255);
  // The active target is a raw pointer to a local of this test, so it is cleared before that local
  // is destroyed.
  engine::RenderTarget::SetActive(nullptr);
}

TEST_F(PhotographerTest, AFolderThatCannotBeMadeEndsTheCaptureWithoutFiles) {
  engine::World world;
  std::filesystem::path blocker = data_ / "Game";
  // A regular file named Game makes it impossible to create Game/Screenshots below it. The
  // temporary stream closes at the end of the statement, so the file is on disk before the capture
  // starts.
  std::ofstream(blocker) << "a file where the folder should be";
  Photographer* photographer = CaptureScene::Build();
  for (int frame = 0; frame < 60 && !photographer->Finished(); ++frame) world.Frame(1.0 / 60);
  // A failed capture must report both Finished and Failed, otherwise a loop waiting on Finished,
  // like the one above, would run to its limit.
  EXPECT_TRUE(photographer->Finished());
  EXPECT_TRUE(photographer->Failed());
  EXPECT_EQ(photographer->FilesWritten(), 0);
}

}  // namespace
