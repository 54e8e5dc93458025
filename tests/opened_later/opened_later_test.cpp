#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/image/image.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/log.h"
#include "engine/ui/font.h"
#include "tests/support/scratch_folder.h"

namespace {

using engine::SoundManager;

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

engine::AudioClipPtr Tone() {
  return engine::AudioClip::FromSamples("tone", std::vector<std::int16_t>(2205, 4000), 22050);
}

class OpenedLaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ScratchFolder("mf_opened_later_");
    setenv("SDL_DISKAUDIOFILE", (folder / "mixed.raw").c_str(), 1);
  }
  void TearDown() override {
    SoundManager::Shutdown();
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove_all(folder);
  }
  engine::LogCapture log;
  std::filesystem::path folder;
};

// What a headless run does (sounds on the dummy driver) maps none of the three; a sound someone
// may hear, a picture and a text each map their own.
TEST_F(OpenedLaterTest, EachLibraryIsMappedOnlyOnceItsWorkIsAsked) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(SoundManager::Init());
  SoundManager::PlayMusic(Tone(), 1);
  SoundManager::PlayOneShot(Tone(), 1);
  EXPECT_FALSE(SoundManager::IsHeard());
  for (const char* library : {"libSDL2_mixer", "libSDL2_image", "libSDL2_ttf"}) {
    EXPECT_FALSE(Mapped(library)) << library;
  }
  SoundManager::Shutdown();

  setenv("SDL_AUDIODRIVER", "disk", 1);
  ASSERT_TRUE(SoundManager::Init());
  EXPECT_TRUE(SoundManager::IsHeard());
  EXPECT_TRUE(Mapped("libSDL2_mixer"));
  EXPECT_FALSE(engine::SdlPng::Encode(engine::Image(2, 2)).empty());
  EXPECT_TRUE(Mapped("libSDL2_image"));
  ASSERT_NE(engine::Font::Get(false, 16), nullptr);
  EXPECT_GT(engine::Font::Get(false, 16)->LineSkip(), 0);
  EXPECT_TRUE(Mapped("libSDL2_ttf"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A mixer that cannot be used leaves a silent game that says why and keeps every state.
TEST_F(OpenedLaterTest, AMixerThatCannotBeUsedLeavesASilentGameThatSaysWhy) {
  const std::filesystem::path notALibrary = folder / "libSDL2_mixer-2.0.so.0";
  std::ofstream(notALibrary) << "not a library";
  struct Case {
    std::string library;
    std::string why;
  };
  // libSDL2 is mapped already and lacks the mixer's functions. An earlier case of this process
  // may have mapped the real mixer, which is never closed: a failed open maps nothing new.
  const bool mixerMappedBefore = Mapped("libSDL2_mixer");
  for (const Case& c : {Case{notALibrary.string(), notALibrary.string() + " cannot be opened"},
                        Case{"libSDL2-2.0.so.0", "libSDL2-2.0.so.0 has no Mix_OpenAudio"}}) {
    SCOPED_TRACE(c.library);
    SoundManager::Shutdown();
    log.Clear();
    engine::MixerLibrary::OpenInsteadForTests(c.library);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    EXPECT_FALSE(SoundManager::Init());
    EXPECT_TRUE(log.Contains("No sound mixer (" + c.why)) << log.Lines().back().text;
    EXPECT_TRUE(log.Contains("the game is silent"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    const engine::AudioClipPtr tune = Tone();
    SoundManager::PlayMusic(tune, 1);
    SoundManager::PlayUiOneShot(tune, 1);
    SoundManager::SetMusicVolume(0.5f);
    SoundManager::SetPaused(true);
    SoundManager::SetPaused(false);
    EXPECT_EQ(SoundManager::CurrentMusic(), tune);
    EXPECT_EQ(tune->Chunk(), nullptr);
    EXPECT_EQ(SoundManager::MusicChannelVolume(), 0);
    EXPECT_EQ(Mapped("libSDL2_mixer"), mixerMappedBefore);
  }
}

}  // namespace
