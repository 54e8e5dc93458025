// The settings panel's slides and its switches.
#include <gtest/gtest.h>

#include "engine/ui/ui_image.h"
#include "flow/setting_popup.h"
#include "framework/swap_image_toggle.h"
#include "persistence/setting_data.h"
#include "tests/flow/popups/popups_fixture.h"

namespace {

class SettingsTest : public PopupsTest {
 protected:
  SettingPopup& settings() { return *built.settingPopup; }
  // Measured relative to the parent, like the resting position it is compared with.
  float GroupY() { return Find("toggleGroup")->transform().localPosition().y; }
};

TEST_F(SettingsTest, SlidesInFromAboveOnceAndOutAgain) {
  Build("none");
  Seconds(0.1);
  // Read before the first opening, because ShowPopup moves the group 500 above this height at
  // once.
  const float rest = settings().TgLocalPos().y;
  settings().ShowPopup();
  EXPECT_TRUE(Active("settingPopup"));
  EXPECT_FLOAT_EQ(GroupY(), rest + 500);
  Seconds(0.2);
  const float midway = GroupY();
  EXPECT_LT(midway, rest + 500);
  settings().ShowPopup();  // a second press during the slide
  // A restarted slide would jump back to rest + 500 here.
  EXPECT_FLOAT_EQ(GroupY(), midway);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(GroupY(), rest);

  Press("settingCloseBtn");
  // The panel stays active while its group slides out and is switched off only when the slide is
  // over; hiding it at once would cut the animation.
  EXPECT_TRUE(Active("settingPopup"));
  Seconds(0.5);
  EXPECT_FALSE(Active("settingPopup"));
  EXPECT_FLOAT_EQ(GroupY(), rest + 500);

  // Opening again after a full close must start from the top, so the guard against a second press
  // has to be released by then.
  settings().ShowPopup();
  EXPECT_FLOAT_EQ(GroupY(), rest + 500);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(GroupY(), rest);
}

TEST_F(SettingsTest, SwitchesShowAndStoreTheSettings) {
  // Stored before the scene is built, so the sound switch must pick up its off image from the
  // saved value while music still shows its default, on.
  SettingData::SoundEnable(false);
  Build("none");
  Seconds(0.1);
  settings().ShowPopup();
  auto* sound = Find("soundToggle")->GetComponent<Kandor::SwapImageToggle>();
  auto* music = Find("musicToggle")->GetComponent<Kandor::SwapImageToggle>();
  EXPECT_EQ(Find("soundToggle")->GetComponent<engine::UIImage>()->sprite, sound->offImage);
  EXPECT_EQ(Find("musicToggle")->GetComponent<engine::UIImage>()->sprite, music->onImage);

  // Each press flips the stored value and swaps the image with it: music goes from on to off, and
  // sound from off to on.
  Press("musicToggle");
  EXPECT_FALSE(SettingData::MusicEnable());
  EXPECT_EQ(Find("musicToggle")->GetComponent<engine::UIImage>()->sprite, music->offImage);
  Press("soundToggle");
  EXPECT_TRUE(SettingData::SoundEnable());
  EXPECT_EQ(Find("soundToggle")->GetComponent<engine::UIImage>()->sprite, sound->onImage);
  Press("vibrationToggle");
  EXPECT_FALSE(SettingData::VibrationEnable());
}

}  // namespace
