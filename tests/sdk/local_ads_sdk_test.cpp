/*
 * Plays ads through the local provider on a simulated clock and compares the events it raises,
 * each with its time, against exact lists. LocalAdsTest turns provider events into journal lines,
 * and its Run moves the world first and ticks the provider after, so an event carries the time of
 * the frame that delivered it. AdPanelsTest adds the on-screen panels and real taps on top of the
 * same provider. A test must call Make before Run, since Run ticks the provider without checking
 * that there is one.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "sdk/local_ad_panels.h"
#include "sdk/local_ads_sdk.h"

namespace {

const std::string UNIT = "0123456789abcdef";

// The provider on a virtual clock, with a journal of every event it delivers.
class LocalAdsTest : public ::testing::Test {
 protected:
  // Replaces any earlier provider and subscribes the journal to it. A null display leaves the
  // provider without panels, which is how the timing tests run.
  void Make(double failRate, std::shared_ptr<AdDisplay> display = nullptr) {
    sdk = std::make_unique<LocalAdsSdk>(failRate, std::move(display));
    sdk->OnSdkInitializedEvent += [this] { Note("initialized"); };
    sdk->OnRewardedAdLoadedEvent += [this](const std::string&) { Note("rewarded loaded"); };
    sdk->OnRewardedAdLoadFailedEvent += [this](const std::string&, AdErrorCode code) {
      Note(std::string("rewarded failed ") + AdErrorCodeName(code));
    };
    sdk->OnRewardedAdReceivedRewardEvent += [this](const std::string&) { Note("reward"); };
    sdk->OnRewardedAdHiddenEvent += [this](const std::string&) { Note("rewarded hidden"); };
    sdk->OnInterstitialLoadedEvent += [this](const std::string&) { Note("interstitial loaded"); };
    sdk->OnInterstitialHiddenEvent += [this](const std::string&) { Note("interstitial hidden"); };
  }
  void Note(const std::string& what) {
    // The time is rounded to whole tenths of a second: a frame at 0.125 s gives 1.75, cut to 1,
    // and one at 1.5 s gives 15. The expected lists below use these numbers.
    journal.push_back(
        std::to_string(static_cast<int>(engine::Time::realtimeAsDouble() * 10 + 0.5)) + " " + what);
  }
  // Frames of 1/8 s (exact in binary, so the times add up exactly), the provider ticked in each
  // as the pump would.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame count: 0.5 s is 4 frames and 5.0 s is 40.
    for (int i = 0; i < static_cast<int>(seconds * 8 + 0.5); ++i) {
      world.Frame(0.125);
      sdk->Tick();
    }
  }

  // Members are destroyed in reverse order, so the provider goes while the world and the log
  // capture still exist.
  engine::LogCapture log;
  engine::World world;
  std::unique_ptr<LocalAdsSdk> sdk;
  std::vector<std::string> journal;  // "<tenths of a second> <event>"
};

TEST_F(LocalAdsTest, InitialisesLoadsAndPlaysARewardedVideoToTheEnd) {
  Make(0);
  EXPECT_FALSE(sdk->IsRewardedAdReady(UNIT)) << "never started";
  sdk->InitializeSdk();
  Run(0.5);
  sdk->LoadRewardedAd(UNIT);
  // Loading began at 0.5 s and takes one second, hence "15" in the journal. The video then runs
  // from 1.5 s for five seconds, so the reward and the hiding share the stamp 65, with the reward
  // first.
  Run(1.0);
  ASSERT_TRUE(sdk->IsRewardedAdReady(UNIT));
  sdk->ShowRewardedAd(UNIT);
  EXPECT_FALSE(sdk->IsRewardedAdReady(UNIT)) << "a shown video is used up";
  Run(5.0);
  EXPECT_EQ(journal, (std::vector<std::string>{"5 initialized", "15 rewarded loaded", "65 reward",
                                               "65 rewarded hidden"}));
}

TEST_F(LocalAdsTest, ClosingEarlyHidesWithoutRewardAndInterstitialsCloseAfterThreeSeconds) {
  Make(0);
  sdk->InitializeSdk();
  Run(0.5);
  sdk->LoadRewardedAd(UNIT);
  sdk->LoadInterstitial("fedcba9876543210");
  Run(1.0);
  sdk->ShowRewardedAd(UNIT);
  Run(2.0);
  // Two seconds into the video, at 3.5 s, so the hiding has no reward before it. The interstitial
  // starts at the same moment and closes by itself at 6.5 s.
  sdk->CloseFullscreen();
  sdk->ShowInterstitial("fedcba9876543210");
  Run(3.0);
  EXPECT_EQ(journal, (std::vector<std::string>{"5 initialized", "15 rewarded loaded",
                                               "15 interstitial loaded", "35 rewarded hidden",
                                               "65 interstitial hidden"}));
}

TEST_F(LocalAdsTest, LoadsFailWithTheirRateAndAPrintableCode) {
  Make(1);
  // The failure is not raised inside this call, where the clock still reads 0: it arrives with the
  // first tick at 0.125 s, which the journal writes as 1.
  sdk->LoadRewardedAd(UNIT);  // before initialisation
  sdk->InitializeSdk();
  Run(0.5);
  sdk->LoadRewardedAd(UNIT);
  Run(1.0);
  EXPECT_EQ(journal, (std::vector<std::string>{"1 rewarded failed NotInitialized", "5 initialized",
                                               "15 rewarded failed NoFill"}));
  // An out-of-range rate is pulled to the nearest bound and reported in the log rather than
  // refused.
  LocalAdsSdk clamped(7.5);
  EXPECT_EQ(clamped.failRate(), 1.0);
  EXPECT_TRUE(log.Contains("not between 0 and 1"));
}

// The panels on a canvas, a HUD button behind them.
class AdPanelsTest : public LocalAdsTest {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    canvas = world.CreateGameObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    // The button is as large as the screen and joins the canvas before the panels do, so a press
    // that a panel lets through would raise hudClicks.
    auto* behind = world.CreateGameObject("hudButton", canvas);
    behind->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    behind->AddComponent<engine::UIImage>();
    behind->AddComponent<engine::Button>()->AddListener([this] { ++hudClicks; });
    panels = LocalAdPanels::Build(canvas);
    // The panels are handed to the provider as its display. SetUp ends at 1.5 s with a rewarded
    // video ready, so the tests can show one straight away.
    Make(0, panels);
    sdk->InitializeSdk();
    Run(0.5);
    sdk->LoadRewardedAd(UNIT);
    Run(1.0);
  }

  // Press and release fall in separate frames, so a tap costs 0.25 s of ad time.
  void Tap(engine::Vector2 at) {
    engine::Input::InjectDown(at);
    Run(0.125);
    engine::Input::InjectUp(at);
    Run(0.125);
  }

  static engine::Vector2 CentreOf(engine::GameObject* object) {
    auto rect = object->GetComponent<engine::RectTransform>()->ScreenRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
  }

  engine::GameObject* canvas = nullptr;
  std::shared_ptr<LocalAdPanels> panels;
  int hudClicks = 0;
};

TEST_F(AdPanelsTest, AShowingVideoTakesEveryPressAndItsCloseButtonEndsIt) {
  Tap({540, 960});
  ASSERT_EQ(hudClicks, 1) << "the HUD button works while no ad shows";

  sdk->ShowRewardedAd(UNIT);
  engine::GameObject* panel = panels->RewardedPanel();
  ASSERT_TRUE(panel->activeInHierarchy());
  Tap({540, 960});
  Tap({100, 100});
  EXPECT_EQ(hudClicks, 1);
  EXPECT_TRUE(panel->activeInHierarchy());
  // The two taps took half a second, leaving 4.5 s of the video; the countdown rounds up to 5.
  EXPECT_EQ(panel->FindChild("adCountdown")->GetComponent<engine::Text>()->text, "Reward in 5");

  Tap(CentreOf(panel->FindChild("adCloseBtn")));
  EXPECT_FALSE(panel->activeInHierarchy());
  // The time stamp is cut off, because only the kind of the last event matters here. Three entries
  // in all (initialized, loaded, hidden) show that no reward came in between.
  EXPECT_EQ(journal.back().substr(journal.back().find(' ')), " rewarded hidden");
  EXPECT_EQ(journal.size(), 3u) << "no reward";
  Tap({540, 960});
  EXPECT_EQ(hudClicks, 2);
}

TEST_F(AdPanelsTest, TheBannerIsAWhiteStripAtTheBottomOnceLoaded) {
  sdk->CreateBanner(UNIT, BannerPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(UNIT, {1, 1, 1, 1});
  sdk->ShowBanner(UNIT);
  // Showing is remembered until the load finishes: the strip appears during the following second
  // without a second ShowBanner.
  EXPECT_FALSE(panels->Banner()->activeInHierarchy()) << "not loaded yet";
  Run(1.0);
  ASSERT_TRUE(panels->Banner()->activeInHierarchy());
  auto rect = panels->Banner()->GetComponent<engine::RectTransform>()->ScreenRect();
  // Screen rectangles have their origin at the bottom, so y = 0 puts the strip on the lower edge.
  EXPECT_FLOAT_EQ(rect.y, 0);
  EXPECT_FLOAT_EQ(rect.width, 1080);
  EXPECT_FLOAT_EQ(rect.height, LocalAdPanels::BANNER_HEIGHT);
  sdk->HideBanner(UNIT);
  EXPECT_FALSE(panels->Banner()->activeInHierarchy());
}

}  // namespace
