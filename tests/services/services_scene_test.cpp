/*
 * Builds the services as the scene does, from a set of options, and checks that managers,
 * providers, panels and audio end up connected. The fixture adds a canvas and a controlled audio
 * driver to the common service setup. SDL reads its driver from the environment when audio opens,
 * so the variables are set and the sound manager shut down before a scene is built.
 */
#include <cstdlib>
#include <set>

#include "engine/audio/sound_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/audio_manager.h"
#include "persistence/setting_data.h"
#include "scene/services_scene.h"
#include "tests/services/services_fixture.h"

namespace {

class ServicesSceneTest : public ServicesTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Closes whatever an earlier test left open, so that the next start picks up the driver named
    // above.
    engine::SoundManager::Shutdown();
    ServicesTest::SetUp();
    canvas = world_->CreateGameObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>()->Stretch();
  }
  void TearDown() override {
    // Must come before the base TearDown: the disk driver writes into the test's folder, which is
    // deleted there.
    engine::SoundManager::Shutdown();
    unsetenv("SDL_DISKAUDIOFILE");
    ServicesTest::TearDown();
  }

  ServicesScene::Objects Build(ServicesOptions options) {
    // Overrides whatever the caller set, so the scene writes analytics where AnalyticsLines reads
    // them.
    options.dataDir = dir_;
    return ServicesScene::Build(canvas, options);
  }

  engine::GameObject* canvas = nullptr;
};

TEST_F(ServicesSceneTest, BuildsTheManagersAndTheLocalPanels) {
  ServicesOptions options;
  options.adsFailRate = 0;
  auto objects = Build(options);
  ASSERT_NE(objects.localAds, nullptr);
  EXPECT_EQ(AdsManager::I(), objects.adsManager);
  EXPECT_EQ(AnalyticsManager::I(), objects.analyticsManager);
  EXPECT_EQ(AudioManager::I(), objects.audioManager);
  for (const char* name : {"adRewardedPanel", "adInterstitialPanel", "adBanner"}) {
    engine::GameObject* panel = canvas->FindChild(name);
    ASSERT_NE(panel, nullptr) << name;
    // The panels exist from the start but stay inactive until an ad shows.
    EXPECT_FALSE(panel->activeSelf()) << name;
  }
  // Three seconds are enough for the analytics check, the start of the ads and the first load.
  Frames(30);
  EXPECT_TRUE(objects.analyticsManager->AnalyticsInitialized());
  EXPECT_TRUE(objects.localAds->IsRewardedAdReady(AdsManager::REWARDED_AD_ID));
  EXPECT_EQ(objects.localAds->sdkKey(), AdsManager::SDK_KEY);
  EXPECT_EQ(objects.localAds->userId(), engine::Platform::DeviceUniqueIdentifier());

  AnalyticsManager::SetMaxLevel(1);
  ASSERT_EQ(AnalyticsLines().size(), 1u);
  // Searches within the line because it begins with a time stamp.
  EXPECT_NE(AnalyticsLines()[0].find(R"("type":"user_property","name":"ml","value":"1")"),
            std::string::npos);
}

TEST_F(ServicesSceneTest, NoAdsAndUnknownValuesFallBack) {
  ServicesOptions options;
  options.adsProvider = "none";
  options.analyticsStatus = "Sideways";
  auto objects = Build(options);
  // With "none" there is no local provider and no panels are built, while the managers still exist
  // and refuse to show.
  EXPECT_EQ(objects.localAds, nullptr);
  EXPECT_EQ(canvas->FindChild("adRewardedPanel"), nullptr);
  Frames(30);
  EXPECT_FALSE(AdsSdk::Current().IsInitialized());
  EXPECT_FALSE(objects.adsManager->ShowRewardedAd([] {}));
  EXPECT_TRUE(log_.Contains("Unknown analytics status \"Sideways\""));
  // An unknown status is reported and then treated as available, so analytics still gets ready.
  EXPECT_TRUE(objects.analyticsManager->AnalyticsInitialized());

  options.adsProvider = "mystery";
  ServicesScene::Build(canvas, options);
  EXPECT_TRUE(log_.Contains("Unknown ads provider \"mystery\": local is used"));
}

TEST_F(ServicesSceneTest, AudioStartsTheMusicOnceWithTheStoredSwitches) {
  // A device someone could hear, so that clips are decoded: the dummy one gets no mixer.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir_ / "mixed.raw").c_str(), 1);
  // The switches are stored before the build because audio takes its starting volumes from them.
  SettingData::MusicEnable(false);
  SettingData::SoundEnable(true);
  auto objects = Build({});
  AudioManager* audio = objects.audioManager;
  Frames(1);
  ASSERT_TRUE(audio->IsInitialized());
  // Muting sets the volume to 0 and leaves the track playing, which is why it is still the current
  // music.
  EXPECT_EQ(engine::SoundManager::CurrentMusic(), audio->backgroundMusic);
  EXPECT_EQ(engine::SoundManager::MusicVolume(), 0.0f) << "music muted, still playing";
  EXPECT_EQ(engine::SoundManager::SoundVolume(), 1.0f);
  EXPECT_EQ(engine::SoundManager::UiVolume(), 1.0f);

  const int starts = engine::SoundManager::MusicStarts();
  AudioManager::SetMusic(true);
  // A second Init must not start the track again; the unchanged counter shows it goes on from
  // where it was.
  audio->Init();
  EXPECT_EQ(engine::SoundManager::MusicStarts(), starts) << "heard again from where it got to";
  EXPECT_EQ(engine::SoundManager::MusicVolume(), 1.0f);
  AudioManager::SetSound(false);
  EXPECT_EQ(engine::SoundManager::SoundVolume(), 0.0f);
  EXPECT_EQ(engine::SoundManager::UiVolume(), 0.0f);

  // Every pick comes from the content's own lists, and each list is used in full over many picks.
  std::set<engine::AudioClipPtr> hits, deaths;
  // Many picks make a missed clip very unlikely: among ten equally likely clips, a given one is
  // missed with 0.9^200, below one in a billion.
  for (int i = 0; i < 200; ++i) {
    hits.insert(audio->GetRandomHitSound());
    deaths.insert(audio->GetRandomDieSound());
  }
  EXPECT_EQ(hits, std::set<engine::AudioClipPtr>(audio->hitSounds.begin(), audio->hitSounds.end()));
  EXPECT_EQ(deaths,
            std::set<engine::AudioClipPtr>(audio->dieSounds.begin(), audio->dieSounds.end()));
  // The comparison above would also hold for a list of one clip, so the minimum sizes make sure
  // there is variety.
  EXPECT_GE(hits.size(), 3u);
  EXPECT_GE(deaths.size(), 2u);
  // A chunk exists only if the clip was really decoded, which needs the disk driver chosen at the
  // top.
  EXPECT_NE(AudioManager::Clip("lightning")->Chunk(), nullptr);
}

}  // namespace
