// The start's internet-time step against a real HTTP server on loopback: the first known time is
// stored, and time away worth more than one win opens the offline earnings popup.
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "framework/date_time.h"
#include "game_fixture.h"
#include "tests/support/date_server.h"

namespace {

using Kandor::DateTime;

constexpr const char* SERVER_DATE = "Tue, 05 Mar 2024 14:07:09 GMT";

DateTime ServerTime() {
  DateTime time;
  std::string reason;
  EXPECT_TRUE(DateTime::TryParseHttpDate(SERVER_DATE, time, reason)) << reason;
  return time.ToLocalTime();
}

class StartTimeTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    GameManager::timeServerOverride = server_.Url();
  }
  // Frames with a little wall time each, since the fetch runs on a real worker thread.
  bool PlayUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  static bool OfflineShown() { return Shown(Named("offlinePopup")); }

  DateServer server_{SERVER_DATE};
};

TEST_F(StartTimeTest, TheFirstKnownTimeIsStoredAsTheLastLogin) {
  SaveProfile(Profile(1000, {{MonsterType::Melee, 0, {0, 3}}}, 1));
  Start();
  ASSERT_TRUE(PlayUntil([] { return UserData::Cache().lastLogin != 0; }));
  EXPECT_EQ(UserData::Load().lastLogin, ServerTime().ticks);
  Frames(10);
  EXPECT_FALSE(OfflineShown());
}

TEST_F(StartTimeTest, TimeAwayWorthMoreThanAWinOffersTheOfflineEarnings) {
  const struct {
    int hoursAway;
    bool offered;
  } cases[] = {{10, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hoursAway);
    world_.reset();
    AnalyticsManager::ResetForTests();
    UserData profile = Profile(1000, {{MonsterType::Melee, 0, {0, 3}}}, 1);
    profile.lastLogin = ServerTime().ticks - c.hoursAway * DateTime::TICKS_PER_HOUR;
    SaveProfile(profile);
    const std::int64_t reward = profile.GetOfflineReward(ServerTime());
    engine::LogCapture log;
    Start();
    const std::string line = fmt::format("lastLogin={} offlineReward={}",
                                         DateTime{profile.lastLogin}.ToString(), reward);
    ASSERT_TRUE(PlayUntil([&] { return log.Contains(line); })) << line;
    Frames(5);
    EXPECT_EQ(OfflineShown(), c.offered);
    EXPECT_EQ(UserData::Load().lastLogin, profile.lastLogin)
        << "the offer leaves lastLogin as it is";
  }
}

}  // namespace
