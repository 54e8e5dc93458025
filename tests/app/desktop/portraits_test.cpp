// The shipped portraits are what the portrait studio makes today: a fresh capture, cropped by the
// same code, matches every picture in assets/portraits within the tolerance measured between
// runs. A changed hero model fails here until the portraits are made again
// (tools/portraits/make_portraits.sh).
#include <filesystem>

#include <gtest/gtest.h>

#include "content/monster_resource.h"
#include "engine/image/sdl_png.h"
#include "game_process.h"
#include "tests/support/image_compare.h"
#include "tests/support/scratch_folder.h"
#include "tools/portraits/portrait_cropper.h"

namespace {

const std::filesystem::path SOURCE = MF_SOURCE_DIR;
// Measured: captures on llvmpipe are bit-identical from run to run and with one thread or fifteen;
// another rasteriser (softpipe) moves antialiased edges, 1.5 % of the pixels by up to 199. The
// limits allow small edge noise and fail on any change a player would see.
constexpr int CHANNEL_TOLERANCE = 24;
constexpr double MAX_SHARE_OFF = 0.005;

TEST(PortraitsTest, FreshCaptureMatchesTheShippedPortraitsOfEveryUnitAndLevel) {
  std::filesystem::path data = ScratchFolder("mf_portraits_");
  GameRun run =
      RunGame({"--capture-portraits", "--mute", "--size", "540x960", "--data-dir", data.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  MonsterResource catalogue = MonsterResource::Load(SOURCE / "assets/units.json");
  const std::filesystem::path captured = data / "Game/Screenshots";
  int compared = 0;
  for (MonsterType type : {MonsterType::Melee, MonsterType::Ranged}) {
    for (const std::string& name : catalogue.Avatars(type)) {
      SCOPED_TRACE(name);
      std::optional<engine::Image> capture = engine::SdlPng::Read(captured / name);
      ASSERT_TRUE(capture.has_value());
      // Screen-sized, transparent where no model is.
      EXPECT_EQ(capture->Width(), 540);
      EXPECT_EQ(capture->Height(), 960);
      EXPECT_EQ(capture->Pixel(0, 0).a, 0);
      EXPECT_EQ(capture->Pixel(539, 959).a, 0);

      std::optional<engine::Image> shipped =
          engine::SdlPng::Read(SOURCE / "assets/portraits" / name);
      ASSERT_TRUE(shipped.has_value()) << "not shipped";
      engine::Image fresh = PortraitCropper::Crop(*capture);
      ImageDifference diff = CompareImages(*shipped, fresh, CHANNEL_TOLERANCE);
      if (!diff.sameSize || diff.shareOff > MAX_SHARE_OFF) {
        engine::SdlPng::Write(data / ("actual_" + name), fresh);
        if (diff.sameSize) engine::SdlPng::Write(data / ("diff_" + name), diff.picture);
        ADD_FAILURE() << name << ": " << diff.Describe() << "; actual and difference in "
                      << data.string();
        continue;
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 2 * MonsterResource::HERO_LEVELS);
  // No level past the rigs' last one was photographed.
  EXPECT_FALSE(std::filesystem::exists(captured / "Melee_14.png"));
  EXPECT_FALSE(std::filesystem::exists(captured / "Ranged_14.png"));
  if (!HasFailure()) std::filesystem::remove_all(data);
}

TEST(PortraitsTest, CaptureRefusesHeadlessRunsWithAClearMessage) {
  GameRun run = RunGame({"--capture-portraits", "--headless"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--capture-portraits needs pictures"), std::string::npos) << run.output;
}

}  // namespace
