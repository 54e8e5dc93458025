// The offline earnings offer and the bat: amounts, the tripled video, lastLogin moved to the time
// fetched at start, and the bat's flight.
#include <gtest/gtest.h>

#include "flow/batty_reward.h"
#include "flow/offline_reward.h"
#include "framework/utils.h"
#include "tests/flow/popups/popups_fixture.h"

namespace {

const Kandor::DateTime FETCHED =
    Kandor::DateTime::FromUnixSeconds(1'800'000'000, Kandor::DateTimeKind::Local);

// Takes fractions of an hour too: the product is formed as a double and cut to whole ticks
// afterwards.
std::int64_t HoursBefore(double hours) {
  return FETCHED.ticks - static_cast<std::int64_t>(hours * Kandor::DateTime::TICKS_PER_HOUR);
}

// `offered` is what a plain claim pays; the video test expects three times as much.
struct OfflineCase {
  const char* name;
  double hoursAway;
  std::int64_t offered;
  friend void PrintTo(const OfflineCase& c, std::ostream* os) { *os << c.name; }
};

class OfflineRewardTest : public PopupsTest, public ::testing::WithParamInterface<OfflineCase> {
 protected:
  // The profile has to be on disk before the scene is built, and the video ready before the popup
  // opens. With "none" no video will come, so waiting for one would fail the test.
  void Open(const std::string& ads = "local") {
    SaveProfile(500, {{MonsterType::Melee, 0, {0, 0}}}, HoursBefore(GetParam().hoursAway));
    Build(ads);
    if (ads == "local") WaitForAds();
    built.offlineReward->Show(FETCHED);
    Seconds(0.3);
  }
};

// The balance goes from 500 to 2500 after six hours and to 5500 after twenty, where the cap
// applies.
TEST_P(OfflineRewardTest, ClaimPaysTheOfferAndLogsNothing) {
  Open();
  EXPECT_EQ(TextOf("offlineCoin"), "+" + Kandor::Utils::NumberToKMB(GetParam().offered));
  Press("offlineClaimBtn");
  EXPECT_FALSE(Active("offlinePopup"));
  const UserData profile = UserData::Load();
  EXPECT_EQ(profile.coin, 500 + GetParam().offered);
  EXPECT_EQ(profile.lastLogin, FETCHED.ticks);
  // Gives a late event time to reach the file; checking at once could pass just because nothing
  // had been written yet.
  Seconds(0.5);
  EXPECT_EQ(Analytics().find("ads_completed"), std::string::npos);
}

TEST_P(OfflineRewardTest, VideoPaysThreeTimesAndLogsIt) {
  Open();
  Press("offlineVideoBtn");
  EXPECT_FALSE(Active("offlinePopup"));  // closed as the video starts
  WatchVideo();
  // Three times 2000 is 6000, for a balance of 6500; the capped offer pays 15000, for 15500.
  const std::int64_t paid = 3 * GetParam().offered;
  const UserData profile = UserData::Load();
  EXPECT_EQ(profile.coin, 500 + paid);
  EXPECT_EQ(profile.lastLogin, FETCHED.ticks);
  EXPECT_TRUE(
      Until([this] { return Analytics().find("GetOfflineReward") != std::string::npos; }, 2));
  EXPECT_NE(Analytics().find("\"coin\":" + std::to_string(paid)), std::string::npos);
}

// Without a video nothing is paid, and lastLogin stays at the old time, so the hours away still
// count for a later offer.
TEST_P(OfflineRewardTest, NoVideoClosesAndKeepsTheTimeAway) {
  Open("none");
  Press("offlineVideoBtn");
  EXPECT_FALSE(Active("offlinePopup"));
  EXPECT_EQ(TextOf("toastText"), "REWARD VIDEO NOT AVAILABLE");
  const UserData profile = UserData::Load();
  EXPECT_EQ(profile.coin, 500);
  EXPECT_EQ(profile.lastLogin, HoursBefore(GetParam().hoursAway));
}

// Win reward 1000 at level index 0: two win rewards for 6 hours, at most five.
INSTANTIATE_TEST_SUITE_P(TimeAway, OfflineRewardTest,
                         ::testing::Values(OfflineCase{"SixHours", 6, 2000},
                                           OfflineCase{"TwentyHoursCapped", 20, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

class BattyRewardTest : public PopupsTest {
 protected:
  // The base SetUp must run first: it points the data path at the scratch folder and clears the
  // cached state before the profile is saved.
  void SetUp() override {
    PopupsTest::SetUp();
    SaveProfile(100, {{MonsterType::Melee, 0, {0, 0}}});
  }
  BattyReward& batty() { return *built.battyReward; }
  // Find walks inactive objects as well, so the position can still be read after the bat has
  // vanished.
  float BatX() { return Find("battyGO")->transform().position().x; }
};

// Ten units in ten seconds is one unit a second, so the bat is at 0 after 5 seconds. A frame moves
// it about 0.03, well within the 0.1 tolerance.
TEST_F(BattyRewardTest, FliesAcrossInTenSecondsThenVanishes) {
  Build("none");
  batty().ShowBattyGO();
  EXPECT_FLOAT_EQ(BatX(), -5);
  Seconds(5);
  EXPECT_NEAR(BatX(), 0, 0.1);
  batty().ShowBattyGO();  // already flying: goes on unchanged
  EXPECT_NEAR(BatX(), 0, 0.1);
  // Brings the flight to 10.2 seconds; had the second call restarted it, the bat would still be on
  // its way.
  Seconds(5.2);
  EXPECT_FALSE(Active("battyGO"));
  EXPECT_FALSE(Active("battyClickButton"));
  EXPECT_FLOAT_EQ(BatX(), 5);
}

TEST_F(BattyRewardTest, FightButtonStopsTheBatWithoutAPopup) {
  Build("none");
  batty().ShowBattyGO();
  Seconds(2);
  Press("startFightBtn");
  EXPECT_FALSE(Active("battyGO"));
  EXPECT_FALSE(Active("battyClickButton"));
  EXPECT_FALSE(Active("battyPopup"));
}

// Six win rewards of 1000 make 6000, added to the 100 coins saved in SetUp. Tapping the bat pays
// nothing by itself: the coins come once the video ends.
TEST_F(BattyRewardTest, TappedBatOffersSixWinRewardsPaidByTheVideo) {
  Build();
  WaitForAds();
  batty().ShowBattyGO();
  Seconds(4);
  Press("battyClickButton");
  EXPECT_FALSE(Active("battyGO"));
  EXPECT_TRUE(Active("battyPopup"));
  EXPECT_EQ(TextOf("battyCoin"), "+" + Kandor::Utils::NumberToKMB(6000));
  Press("battyVideoBtn");
  EXPECT_FALSE(Active("battyPopup"));
  WatchVideo();
  EXPECT_EQ(UserData::Load().coin, 100 + 6000);
  EXPECT_TRUE(Until([this] { return Analytics().find("BattyReward") != std::string::npos; }, 2));
}

}  // namespace
