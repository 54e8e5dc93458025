#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/ogg_pcm.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/wav_pcm.h"
#include "engine/platform/log.h"
#include "tests/support/scratch_folder.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::SoundManager;

AudioClipPtr Tone(const std::string& name, double seconds, int rate = 22050) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
  }
  return AudioClip::FromSamples(name, samples, rate);
}

// The sound device of a test run: SDL's disk driver, which mixes in real time into a file of the
// case's own (the dummy driver would be heard by nobody, so nothing would be decoded or mixed).
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundManager::Shutdown();
    folder = ScratchFolder("mf_sound_manager_");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "mixed.raw").c_str(), 1);
  }
  void TearDown() override {
    SoundManager::Shutdown();
    SoundManager::SetMusicVolume(1);
    SoundManager::SetSoundVolume(1);
    SoundManager::SetUiVolume(1);
    SoundManager::SetMuted(false);
    engine::ClipLibrary::SetDir({});
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove_all(folder);
  }
  engine::LogCapture log;
  std::filesystem::path folder;
};

TEST_F(SoundManagerTest, AFileDeviceNamesItsFileAndTheMusicLoopsWithoutRestarting) {
  ASSERT_TRUE(SoundManager::Init());
  EXPECT_TRUE(log.Contains("writes the mix to " + (folder / "mixed.raw").string()));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "the file is heard, the game not silent";

  AudioClipPtr tune = Tone("tune", 2);
  const int starts = SoundManager::MusicStarts();
  SoundManager::PlayMusic(tune, 1);
  SoundManager::PlayMusic(tune, 1);
  EXPECT_EQ(SoundManager::MusicStarts(), starts + 1) << "the same music goes on";
  EXPECT_TRUE(Mix_PlayingMusic());
  SoundManager::PlayMusic(Tone("other", 1), 1);
  EXPECT_EQ(SoundManager::MusicStarts(), starts + 2);
  SoundManager::PlayMusic(tune, 1);
  SoundManager::SetRestartSameMusic(true);
  SoundManager::PlayMusic(tune, 1);
  SoundManager::SetRestartSameMusic(false);
  EXPECT_EQ(SoundManager::MusicStarts(), starts + 4);
}

// The samples of a whole clip as the mixer decodes them, for comparing with what it mixed.
std::vector<std::int16_t> SamplesOf(const AudioClipPtr& clip) {
  Mix_Chunk* chunk = clip->Chunk();
  if (!chunk) return {};
  const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
  return {pcm, pcm + chunk->alen / 2};
}

// What the disk driver has mixed into the file so far, once it holds at least `count` samples
// after the first one that is not silent (the device mixes silence before the music starts).
std::vector<std::int16_t> MixedAfterSilence(const std::filesystem::path& file, std::size_t count) {
  std::vector<std::int16_t> mixed;
  for (int tries = 0; tries < 100; ++tries) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    mixed.assign(bytes.size() / 2, 0);
    // Before the device's first write the file is empty, and memcpy takes no null pointer.
    if (!mixed.empty()) std::memcpy(mixed.data(), bytes.data(), mixed.size() * 2);
    auto first = std::find_if(mixed.begin(), mixed.end(), [](std::int16_t v) { return v != 0; });
    if (mixed.end() - first >= static_cast<std::ptrdiff_t>(count)) {
      return {first, first + static_cast<std::ptrdiff_t>(count)};
    }
    SDL_Delay(50);
  }
  return {};
}

// The music is streamed from its file, never decoded whole, and its loop has no gap: the mix
// holds the clip's samples over and over, to the sample, for a WAV file and for the game's Ogg
// Vorbis clips (the click is short enough to loop a few times in a second). A clip that is not
// there or cannot be read is logged once and the game goes on without music.
TEST_F(SoundManagerTest, TheMusicStreamsFromItsFileAndLoopsWithoutAGap) {
  const std::filesystem::path clips = folder / "clips";
  std::filesystem::create_directories(clips);
  std::vector<std::int16_t> ramp(3000);
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = static_cast<std::int16_t>(500 + (i * 37) % 20000);
  }
  const std::vector<std::uint8_t> wav = engine::EncodeWav(ramp, 22050);
  std::ofstream(clips / "ramp.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  const std::string garbage(4000, 'x');
  std::ofstream(clips / "broken.ogg", std::ios::binary) << "OggS" << garbage;

  std::vector<std::filesystem::path> files{clips / "ramp.wav"};
  const std::filesystem::path builtClick = engine::ClipLibrary::Dir() / "click.ogg";
  if (std::filesystem::exists(builtClick)) files.push_back(builtClick);
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    SoundManager::Shutdown();
    setenv("SDL_DISKAUDIOFILE", (folder / (file.stem().string() + ".raw")).c_str(), 1);
    ASSERT_TRUE(SoundManager::Init());
    const AudioClipPtr music = AudioClip::Load(file);
    const std::size_t decoded = AudioClip::DecodedCount();
    SoundManager::PlayMusic(music, 1);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(AudioClip::DecodedCount(), decoded) << "streamed, not decoded";
    // The same file decoded whole, as a sound effect would be, is what one turn should sound like.
    const std::vector<std::int16_t> once = SamplesOf(AudioClip::Load(file));
    ASSERT_GT(once.size(), 1000u);
    const std::size_t leading = static_cast<std::size_t>(
        std::find_if(once.begin(), once.end(), [](std::int16_t v) { return v != 0; }) -
        once.begin());
    const std::vector<std::int16_t> mixed =
        MixedAfterSilence(folder / (file.stem().string() + ".raw"), once.size() * 3 - leading);
    ASSERT_EQ(mixed.size(), once.size() * 3 - leading) << "the mix did not go on";
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < mixed.size(); ++i) {
      wrong += mixed[i] != once[(leading + i) % once.size()];
    }
    EXPECT_EQ(wrong, 0u) << "of " << mixed.size() << " samples over three turns";
  }

  log.Clear();
  ASSERT_TRUE(SoundManager::Init());
  SoundManager::SetRestartSameMusic(true);
  for (const char* name : {"broken.ogg", "absent.ogg"}) {
    const AudioClipPtr bad = AudioClip::Load(clips / name);
    SoundManager::PlayMusic(bad, 1);
    SoundManager::PlayMusic(bad, 1);
    EXPECT_FALSE(Mix_PlayingMusic()) << name;
    EXPECT_EQ(SoundManager::CurrentMusic(), bad) << "kept, as without a device";
  }
  SoundManager::SetRestartSameMusic(false);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Sound clip broken cannot be streamed"));
  EXPECT_TRUE(log.Contains("Sound clip not found: " + (clips / "absent.ogg").string()));
}

TEST_F(SoundManagerTest, VolumeFactorsApplyAtOnceToWhatPlays) {
  ASSERT_TRUE(SoundManager::Init());
  SoundManager::PlayMusic(Tone("tune", 2), 0.5f);
  EXPECT_EQ(SoundManager::MusicChannelVolume(), 64);
  SoundManager::SetMusicVolume(0);
  EXPECT_EQ(SoundManager::MusicChannelVolume(), 0);
  EXPECT_TRUE(Mix_PlayingMusic()) << "muted, not stopped";
  SoundManager::SetMusicVolume(1);
  EXPECT_EQ(SoundManager::MusicChannelVolume(), 64);

  AudioClipPtr hit = Tone("hit", 0.5);
  SoundManager::SetSoundVolume(0.5f);
  SoundManager::PlayOneShot(hit, 0.5f);
  SoundManager::PlayUiOneShot(hit, 1);
  std::vector<int> volumes;
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
    if (Mix_Playing(c)) volumes.push_back(Mix_Volume(c, -1));
  }
  EXPECT_EQ(volumes, (std::vector<int>{32, 128}));
  SoundManager::SetUiVolume(0);
  SoundManager::SetSoundVolume(0);
  EXPECT_EQ(Mix_Volume(0, -1) + Mix_Volume(1, -1), 0);
}

TEST_F(SoundManagerTest, NoDeviceLeavesASilentGameThatStillKeepsItsMusic) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(SoundManager::Init());
  EXPECT_TRUE(log.Contains("No sound device"));
  AudioClipPtr tune = Tone("tune", 1);
  SoundManager::PlayMusic(tune, 1);
  SoundManager::PlayMusic(tune, 1);
  SoundManager::PlayOneShot(tune, 1);
  SoundManager::PlayOneShot(nullptr, 1);
  SoundManager::SetSoundVolume(0);
  EXPECT_EQ(SoundManager::CurrentMusic(), tune);
  EXPECT_EQ(tune->Chunk(), nullptr);
  EXPECT_EQ(SoundManager::MusicChannelVolume(), 0);
}

TEST_F(SoundManagerTest, AMissingOrBrokenClipIsLoggedAndStaysSilent) {
  ASSERT_TRUE(SoundManager::Init());
  AudioClipPtr missing = AudioClip::Load("/no/such/folder/boom.wav");
  EXPECT_TRUE(log.Contains("Sound clip not found: /no/such/folder/boom.wav"));
  AudioClipPtr broken = AudioClip::FromWav("broken", {'R', 'I', 'F', 'F', 1, 2, 3});
  for (int i = 0; i < 2; ++i) {
    SoundManager::PlayOneShot(missing, 1);
    SoundManager::PlayOneShot(broken, 1);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "a broken clip is reported once";
  EXPECT_EQ(missing->name(), "boom");
}

// Sounds nobody hears (SDL's dummy driver) are neither decoded nor mixed, the music included,
// yet a clip missing from disk is still logged; on a device someone hears, muted or not, the same
// requests decode and mix as before.
TEST_F(SoundManagerTest, OnlySoundsSomeoneCanHearAreDecoded) {
  const std::filesystem::path clips = folder / "clips";
  std::filesystem::create_directories(clips);
  const std::vector<std::uint8_t> wav =
      engine::EncodeWav(std::vector<std::int16_t>(11025, 9000), 22050);
  std::ofstream(clips / "present.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  struct Case {
    const char* driver;
    bool muted;
    bool heard;
  };
  for (const Case& c : {Case{"dummy", false, false}, Case{"dummy", true, false},
                        Case{"disk", false, true}, Case{"disk", true, true}}) {
    SCOPED_TRACE(std::string(c.driver) + (c.muted ? ", muted" : ""));
    SoundManager::Shutdown();
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    SoundManager::SetMuted(c.muted);
    ASSERT_TRUE(SoundManager::Init());
    EXPECT_EQ(SoundManager::IsHeard(), c.heard);
    log.Clear();
    engine::ClipLibrary::SetDir(clips);  // a fresh library: each clip is found again
    const AudioClipPtr present = engine::ClipLibrary::Get("present");
    const AudioClipPtr absent = engine::ClipLibrary::Get("absent");
    EXPECT_TRUE(log.Contains("Sound clip not found: " + (clips / "absent.{ogg,wav}").string()));
    const std::size_t decoded = AudioClip::DecodedCount();
    SoundManager::PlayMusic(present, 1);
    SoundManager::PlayOneShot(present, 0.5f);
    SoundManager::PlayUiOneShot(present, 1);
    SoundManager::PlayOneShot(absent, 1);
    EXPECT_EQ(AudioClip::DecodedCount() - decoded, c.heard ? 1u : 0u);
    EXPECT_EQ(SoundManager::CurrentMusic(), present);
    EXPECT_EQ(SoundManager::IsMuted(), c.muted);
    // Nobody hears the dummy driver: no mixer runs for it at all, so there is none to ask (one
    // closed by an earlier case must not be called).
    if (c.heard) {
      EXPECT_EQ(Mix_Playing(-1), 2) << "two sounds";
      EXPECT_TRUE(Mix_PlayingMusic());
      EXPECT_EQ(Mix_MasterVolume(-1), c.muted ? 0 : MIX_MAX_VOLUME);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    SoundManager::StopMusic();
  }
}

// A clip decoded ahead on a worker gives the samples a decode on the spot gives; the mixer closing
// while the worker runs waits for it, and a broken clip decoded ahead is reported once, when used.
// The mixer's own rate (played from the clip's samples) and another one (converted by SDL once the
// worker has read it).
TEST_F(SoundManagerTest, DecodingAheadGivesTheSameChunkAndSurvivesTheMixerClosing) {
  ASSERT_TRUE(SoundManager::Init());
  for (int rate : {22050, 11025}) {
    AudioClipPtr direct = Tone("tune", 3, rate);
    AudioClipPtr ahead = Tone("tune", 3, rate);
    ahead->DecodeAhead();
    ahead->DecodeAhead();
    Mix_Chunk* expected = direct->Chunk();
    Mix_Chunk* got = ahead->Chunk();
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->alen, expected->alen) << rate;
    EXPECT_EQ(std::memcmp(got->abuf, expected->abuf, got->alen), 0) << rate;
    EXPECT_EQ(ahead->Chunk(), got) << "decoded once";
  }

  AudioClipPtr closing = Tone("long", 20);
  closing->DecodeAhead();
  SoundManager::Shutdown();
  EXPECT_EQ(closing->Chunk(), nullptr) << "no device, no chunk";
  ASSERT_TRUE(SoundManager::Init());
  EXPECT_NE(closing->Chunk(), nullptr) << "decoded again for the new device";

  AudioClipPtr broken = AudioClip::FromWav("broken", {'R', 'I', 'F', 'F', 1, 2, 3});
  broken->DecodeAhead();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  SoundManager::PlayOneShot(broken, 1);
  SoundManager::PlayOneShot(broken, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Sound clip broken cannot be decoded"));
}

// The worker's own reading of a WAV image: where the samples are and in which format, for files
// cut short, with padded chunks before the data, of another encoding, or not WAV at all.
TEST(WavPcmTest, FindsTheSamplesAndTheirFormat) {
  std::vector<std::uint8_t> wav = engine::EncodeWav({1, -2, 3, -4, 5}, 22050);
  const engine::WavPcm whole = engine::WavPcm::Parse(wav);
  ASSERT_TRUE(whole.Is16BitPcm());
  EXPECT_EQ(whole.channels, 1);
  EXPECT_EQ(whole.sampleRate, 22050);
  EXPECT_EQ(whole.dataOffset, 44u);
  EXPECT_EQ(whole.dataSize, 10u);

  std::vector<std::uint8_t> cut(wav.begin(), wav.end() - 3);  // half a sample left at the end
  EXPECT_EQ(engine::WavPcm::Parse(cut).dataSize, 6u);

  std::vector<std::uint8_t> padded(wav.begin(), wav.begin() + 36);
  const std::vector<std::uint8_t> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  padded.insert(padded.end(), list.begin(), list.end());
  padded.insert(padded.end(), wav.begin() + 36, wav.end());
  const engine::WavPcm afterList = engine::WavPcm::Parse(padded);
  EXPECT_TRUE(afterList.Is16BitPcm());
  EXPECT_EQ(afterList.dataOffset, 56u);
  EXPECT_EQ(std::memcmp(padded.data() + afterList.dataOffset, wav.data() + 44, 10), 0);

  std::vector<std::uint8_t> floats = wav;
  floats[20] = 3;  // IEEE float samples: SDL converts those
  EXPECT_FALSE(engine::WavPcm::Parse(floats).Is16BitPcm());
  EXPECT_FALSE(engine::WavPcm::Parse(std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3}).found);
}

// The clips the build synthesized: every one the game asks for decodes and has sound in it.
TEST_F(SoundManagerTest, TheGamesClipsDecodeAndTheTuneLastsHalfAMinute) {
  ASSERT_TRUE(SoundManager::Init());
  const std::vector<std::string> names{"background_music",
                                       "click",
                                       "win",
                                       "lose",
                                       "reward",
                                       "level_up",
                                       "hit_1",
                                       "hit_2",
                                       "hit_3",
                                       "die_1",
                                       "die_2",
                                       "sword_swing",
                                       "dual_blades",
                                       "bow_release",
                                       "magic_cast",
                                       "heavy_slam",
                                       "whirlwind",
                                       "fire_arrow",
                                       "lightning"};
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
  for (const std::string& name : names) {
    Mix_Chunk* chunk = engine::ClipLibrary::Get(name)->Chunk();
    ASSERT_NE(chunk, nullptr) << name << " in " << engine::ClipLibrary::Dir();
    const double seconds = chunk->alen / (freq * channels * 2.0);
    EXPECT_GT(seconds, 0.05) << name;
    const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
    int peak = 0;
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int{pcm[i]}));
    EXPECT_GT(peak, 8000) << name << " is nearly silent";
    if (name == "background_music") {
      EXPECT_GE(seconds, 30.0);
    }
  }
}

// A folder may hold a clip as Ogg Vorbis, as WAV or both: the Ogg plays where both stand, the WAV
// where it stands alone, and a clip in neither form is logged with the folder and stays silent.
TEST_F(SoundManagerTest, TheLibraryPlaysTheOggBeforeTheWavAndLogsAClipInNeither) {
  ASSERT_TRUE(SoundManager::Init());
  const std::filesystem::path builtOgg = engine::ClipLibrary::Dir() / "click.ogg";
  if (!std::filesystem::exists(builtOgg)) GTEST_SKIP() << "this build synthesizes WAV only";
  const std::filesystem::path dir = ScratchFolder("mf_clip_formats_");
  const auto writeWav = [&](const std::string& file, double seconds) {
    const std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050), 9000);
    const std::vector<std::uint8_t> bytes = engine::EncodeWav(samples, 22050);
    std::ofstream(dir / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  std::filesystem::copy_file(builtOgg, dir / "both.ogg");
  writeWav("both.wav", 3);  // far longer than the click, so the two cannot be mistaken
  writeWav("wav_only.wav", 3);
  engine::ClipLibrary::SetDir(dir);

  const AudioClipPtr both = engine::ClipLibrary::Get("both");
  const AudioClipPtr wavOnly = engine::ClipLibrary::Get("wav_only");
  const AudioClipPtr neither = engine::ClipLibrary::Get("neither");
  EXPECT_EQ(both->path().extension(), ".ogg");
  EXPECT_EQ(wavOnly->path().extension(), ".wav");
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
  const auto seconds = [&](const AudioClipPtr& clip) {
    Mix_Chunk* chunk = clip->Chunk();
    return chunk ? chunk->alen / (freq * channels * 2.0) : 0.0;
  };
  EXPECT_GT(seconds(both), 0.02);
  EXPECT_LT(seconds(both), 1.0) << "the Ogg click, not the three-second WAV";
  EXPECT_NEAR(seconds(wavOnly), 3.0, 0.05);
  // Read ahead on a worker, the Ogg becomes the same samples the mixer's own decoder makes.
  const AudioClipPtr ahead = AudioClip::Load(dir / "both.ogg");
  ahead->DecodeAhead();
  ASSERT_NE(ahead->Chunk(), nullptr);
  ASSERT_NE(both->Chunk(), nullptr);
  EXPECT_EQ(ahead->Chunk()->alen, both->Chunk()->alen);
  // What is no whole Ogg stream gives no samples, so SDL's decoder reports it instead.
  const std::vector<std::uint8_t> ogg = engine::WavPcm::ReadFile(builtOgg);
  ASSERT_TRUE(engine::IsOgg(ogg));
  EXPECT_FALSE(engine::OggToWav(ogg).empty());
  for (const std::vector<std::uint8_t>& bad :
       {std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + 200),
        std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}}) {
    EXPECT_TRUE(engine::OggToWav(bad).empty());
  }
  EXPECT_TRUE(log.Contains("Sound clip not found: " + (dir / "neither.{ogg,wav}").string()));
  EXPECT_EQ(neither->name(), "neither");
  EXPECT_EQ(neither->Chunk(), nullptr);

  engine::ClipLibrary::SetDir({});
  std::filesystem::remove_all(dir);
}

}  // namespace
