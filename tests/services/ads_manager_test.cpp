/*
 * Drives the ads manager against the local provider for simulated minutes and checks when ads may
 * show, how failed loads are retried and when a reward is paid. The cases set up profile and
 * provider first and add the manager afterwards, then move time with RunUntil or Frames. Results
 * are read from the provider's state, the saved profile and the captured log. The last test needs
 * no world: it checks the shape of the configured key and ids.
 */
#include <string>
#include <string_view>
#include <vector>

#include "sdk/no_ads_sdk.h"
#include "tests/services/services_fixture.h"

namespace {

// One run of the interstitial rules. Attempts must be in rising order and more than four seconds
// apart, because the run goes on for four seconds after each one. readyAt, when not empty, needs
// an entry for each attempt.
struct GateCase {
  const char* what;
  int savedLevel;
  std::vector<double> attemptsAt;  // real seconds since launch
  int expectedShows;
  // Every interstitial load fails until this real second, so none is ready before it.
  double loadsFailUntil = 0;
  std::vector<bool> readyAt = {};  // whether one is ready at each attempt, when given
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.what;
}

class InterstitialGates : public ServicesTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(InterstitialGates, ShowOnlyPastTheLevelAndTheCoolDown) {
  const GateCase& c = GetParam();
  SaveProfile(c.savedLevel);
  // With a failing period the rate starts at 1, so the first loads are sure to fail.
  auto ads = InstallAds(c.loadsFailUntil > 0 ? 1 : 0);
  AdsManager* manager = AddAdsManager();
  int shows = 0;
  for (std::size_t i = 0; i < c.attemptsAt.size(); ++i) {
    const double at = c.attemptsAt[i];
    RunUntil(at);
    // An ad still open from the attempt before would be counted as a new show below.
    ASSERT_FALSE(ads->IsShowingFullscreen());
    if (!c.readyAt.empty()) {
      // Separates the two reasons for no show: nothing loaded, or an ad ready but held back by the
      // rules.
      ASSERT_EQ(ads->IsInterstitialReady(AdsManager::INTERSTITIAL_AD_ID), c.readyAt[i]) << at;
    }
    manager->ShowInterstitial();
    if (ads->IsShowingFullscreen()) ++shows;
    // After a failed early attempt, loads are allowed again from loadsFailUntil on, so that one
    // can be ready for the next attempt.
    if (at < c.loadsFailUntil) {
      RunUntil(c.loadsFailUntil);
      ads->SetFailRate(0);
    }
    RunUntil(at + 4);  // it closes by itself after 3 s and a new one loads
  }
  EXPECT_EQ(shows, c.expectedShows);
}

// The pairs sit on both sides of each limit: level 3 against 4, 55 s against 61 s, and gaps of 20
// s against 31 s. In the last case the attempt at 61 s finds no ad, loads succeed from 62 s, and
// at 81 s an ad is ready but only 20 s have passed since the attempt, so there are no shows. Names
// have no spaces because gtest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    AdsManager, InterstitialGates,
    ::testing::Values(GateCase{"LevelIndex3", 3, {61}, 0}, GateCase{"LevelIndex4", 4, {61}, 1},
                      GateCase{"First60Seconds", 4, {55}, 0},
                      GateCase{"TwentySecondsApart", 4, {61, 81}, 1},
                      GateCase{"ThirtyOneSecondsApart", 4, {61, 92}, 2},
                      // An attempt with none ready restarts the cool-down.
                      GateCase{
                          "NoneReadyThenOneTwentySecondsLater", 4, {61, 81}, 0, 62, {false, true}}),
    [](const auto& info) { return std::string(info.param.what); });

// Each failed load and the retry announced after it, as "failure | retry".
std::vector<std::string> RetryLines(const engine::LogCapture& log) {
  // A failure in the very last line is kept with an empty second half, so a missing retry message
  // shows up in the comparison.
  std::vector<std::string> lines;
  const auto all = log.Lines();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].text.rfind("Load RewardedAd failed: ", 0) != 0) continue;
    lines.push_back(all[i].text + " | " + (i + 1 < all.size() ? all[i + 1].text : ""));
  }
  return lines;
}

TEST_F(ServicesTest, FailedRewardedLoadsBackOffAndASuccessResetsTheDelay) {
  auto ads = InstallAds(1);
  AdsManager* manager = AddAdsManager();
  while (RetryLines(log_).size() < 6 && engine::Time::realtimeAsDouble() < 200) Frames(1);
  std::vector<std::string> expected;
  // The wait doubles with each failure and stops growing at 32 s, so the sixth is 32 and not 64.
  // The first five waits add up to 62 s, well within the 200 s limit that keeps the loop above
  // from running for ever.
  for (int delay : {2, 4, 8, 16, 32, 32}) {
    expected.push_back("Load RewardedAd failed: NoFill | Retrying in " + std::to_string(delay) +
                       "s...");
  }
  EXPECT_EQ(RetryLines(log_), expected);

  ads->SetFailRate(0);
  while (!log_.Contains("Rewarded ad loaded") && engine::Time::realtimeAsDouble() < 300) Frames(1);
  EXPECT_EQ(manager->rewardedRetryAttempt, 0);

  // A shown video is followed by a new load; its failure starts again from 2 s.
  ads->SetFailRate(1);
  // Drops the earlier failures, so that the lines below come from the load after this video.
  log_.Clear();
  ASSERT_TRUE(manager->ShowRewardedAd([] {}));
  ads->CloseFullscreen();
  // One and a half seconds cover the one-second load and its failure but not the retry two seconds
  // later, so exactly one line is expected.
  Frames(15);
  EXPECT_EQ(RetryLines(log_),
            std::vector<std::string>{"Load RewardedAd failed: NoFill | Retrying in 2s..."});
}

TEST_F(ServicesTest, ARewardIsPaidOncePerVideoAfterAdsCountWasSaved) {
  auto ads = InstallAds(0);
  AdsManager* manager = AddAdsManager();
  RunUntil(3);
  int paid = 0;
  // The value -1 would remain if the callback never ran. Reading the profile inside the callback
  // shows that the count was saved before the reward was paid.
  int adsCountAtPay = -1;
  ASSERT_TRUE(manager->ShowRewardedAd([&] {
    ++paid;
    adsCountAtPay = UserData::Load().adsCount;
  }));
  RunUntil(3 + LocalAdsSdk::REWARDED_SECONDS + 0.5);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(adsCountAtPay, 1);

  // A later reward that did not come through ShowRewardedAd pays nothing of the first video.
  RunUntil(10);
  ASSERT_TRUE(ads->IsRewardedAdReady(AdsManager::REWARDED_AD_ID));
  // Goes straight to the provider, past the manager. The video still counts in adsCount, but the
  // first callback must have been let go after its payment, or paid would become 2.
  ads->ShowRewardedAd(AdsManager::REWARDED_AD_ID);
  RunUntil(16);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(UserData::Load().adsCount, 2);
}

TEST_F(ServicesTest, AVideoClosedEarlyPaysNothing) {
  auto ads = InstallAds(0);
  AdsManager* manager = AddAdsManager();
  RunUntil(3);
  int paid = 0;
  ASSERT_TRUE(manager->ShowRewardedAd([&] { ++paid; }));
  RunUntil(5);
  ads->CloseFullscreen();
  // Well past 8 s, when the full video would have paid, and long enough for the next one to load.
  RunUntil(12);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(UserData::Load().adsCount, 0);
  EXPECT_TRUE(ads->IsRewardedAdReady(AdsManager::REWARDED_AD_ID)) << "reloaded after the close";
}

TEST_F(ServicesTest, BannerComesWithLevelTwo) {
  auto ads = InstallAds(0);
  int level = 1;
  AddAdsManager(&level);
  RunUntil(10);
  EXPECT_FALSE(ads->IsBannerVisible());
  // The manager reads the level through a pointer to this variable, so the change reaches it while
  // it runs, without a restart.
  level = 2;
  RunUntil(12.5);
  EXPECT_TRUE(ads->IsBannerVisible());
  EXPECT_TRUE(log_.Contains("Banner ad loaded"));
}

struct NoAdsCase {
  const char* what;
  bool removedAds;
  bool withoutSdk;
};

void PrintTo(const NoAdsCase& c, std::ostream* os) {
  *os << c.what;
}

class WithoutAds : public ServicesTest, public ::testing::WithParamInterface<NoAdsCase> {};

TEST_P(WithoutAds, NothingStartsOrShows) {
  SaveProfile(5, GetParam().removedAds);
  std::shared_ptr<LocalAdsSdk> local;
  if (GetParam().withoutSdk) {
    AdsSdk::Install(std::make_shared<NoAdsSdk>());
  } else {
    local = InstallAds(0);
  }
  int level = 3;
  AdsManager* manager = AddAdsManager(&level);
  // Level 5 and 62 s would satisfy the interstitial rules, so the missing ads are due to the
  // profile or the provider alone.
  RunUntil(62);
  EXPECT_FALSE(AdsSdk::Current().IsInitialized());
  EXPECT_FALSE(manager->ShowRewardedAd([] { FAIL() << "paid without a video"; }));
  manager->ShowInterstitial();
  if (local) {
    EXPECT_FALSE(local->IsShowingFullscreen());
    EXPECT_FALSE(local->IsBannerVisible());
  }
  // With ads removed, ShowInterstitial returns before it writes this line; without an SDK it gets
  // as far as the log and then shows nothing.
  EXPECT_EQ(log_.Contains("ShowInterstitial---"), !GetParam().removedAds);
}

INSTANTIATE_TEST_SUITE_P(AdsManager, WithoutAds,
                         ::testing::Values(NoAdsCase{"RemovedAds", true, false},
                                           NoAdsCase{"BuildWithoutSdk", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// The account settings come from config/build-settings.json; the mediation service refuses other
// shapes, so a mistyped edit is caught here rather than by a silent ad-free release.
bool AllOf(std::string_view text, std::size_t length, std::string_view allowed) {
  // The length test also refuses an empty text, which has no forbidden character to find.
  return text.size() == length && text.find_first_not_of(allowed) == std::string_view::npos;
}

TEST(AdsManagerSettings, KeyAndUnitIdsHaveTheServicesShape) {
  constexpr std::string_view KEY_CHARACTERS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
  EXPECT_TRUE(AllOf(AdsManager::SDK_KEY, 86, KEY_CHARACTERS));
  for (const char* id :
       {AdsManager::BANNER_AD_ID, AdsManager::INTERSTITIAL_AD_ID, AdsManager::REWARDED_AD_ID}) {
    EXPECT_TRUE(AllOf(id, 16, "0123456789abcdef")) << id;
  }
}

}  // namespace
