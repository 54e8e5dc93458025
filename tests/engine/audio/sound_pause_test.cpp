// A minimised game holds its music where it is and a --mute run plays nothing, both without
// touching the volumes the settings keep; either state set before the device opens still holds.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_manager.h"
#include "tests/support/scratch_folder.h"

namespace {

using engine::SoundManager;

engine::AudioClipPtr Tune() {
  std::vector<std::int16_t> samples(22050);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  }
  return engine::AudioClip::FromSamples("tune", samples, 22050);
}

class SoundPauseTest : public ::testing::Test {
 protected:
  // The disk driver mixes into a file of the case's own: on the dummy driver, which nobody hears,
  // the music would not be decoded or started.
  void SetUp() override {
    SoundManager::Shutdown();
    folder = ScratchFolder("mf_sound_pause_");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "mixed.raw").c_str(), 1);
  }
  void TearDown() override {
    SoundManager::SetPaused(false);
    SoundManager::SetMuted(false);
    SoundManager::Shutdown();
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(SoundPauseTest, PauseHoldsTheMusicChannelAndResumeLetsItGoOn) {
  ASSERT_TRUE(SoundManager::Init());
  SoundManager::PlayMusic(Tune(), 1);
  const int starts = SoundManager::MusicStarts();
  SoundManager::SetPaused(true);
  EXPECT_TRUE(SoundManager::IsPaused());
  EXPECT_EQ(Mix_PausedMusic(), 1);
  SoundManager::SetPaused(false);
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(SoundManager::MusicStarts(), starts) << "resumed, not started again";
}

TEST_F(SoundPauseTest, MuteSilencesTheMixerButKeepsTheVolumeFactors) {
  SoundManager::SetMuted(true);  // before the device, as the command line does
  ASSERT_TRUE(SoundManager::Init());
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 1.0f);
  SoundManager::SetMuted(false);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

}  // namespace
