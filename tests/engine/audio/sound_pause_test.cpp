// A minimised game holds its music where it is and a --mute run plays nothing, both without
// touching the volumes the settings keep; either state set before the device opens still holds.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_manager.h"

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
  void SetUp() override {
    SoundManager::Shutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    SoundManager::SetPaused(false);
    SoundManager::SetMuted(false);
    SoundManager::Shutdown();
  }
};

TEST_F(SoundPauseTest, PauseHoldsTheMusicChannelAndResumeLetsItGoOn) {
  ASSERT_TRUE(SoundManager::Init());
  SoundManager::PlayMusic(Tune(), 1);
  const int starts = SoundManager::MusicStarts();
  SoundManager::SetPaused(true);
  EXPECT_TRUE(SoundManager::IsPaused());
  EXPECT_EQ(Mix_Paused(0), 1);
  SoundManager::SetPaused(false);
  EXPECT_EQ(Mix_Paused(0), 0);
  EXPECT_TRUE(Mix_Playing(0));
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
