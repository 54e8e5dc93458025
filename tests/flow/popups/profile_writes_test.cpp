// What the screens around the battle do to the profile and to the screen: the video count survives
// the hero a video paid for, no reward wraps a balance at the top of its range, and every popup's
// backdrop covers the whole canvas, HUD included, from the first frame it opens.
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/ui/event_system.h"
#include "flow/batty_reward.h"
#include "flow/card_popup.h"
#include "flow/new_unit_popup.h"
#include "flow/offline_reward.h"
#include "flow/saved_game_notice.h"
#include "flow/setting_popup.h"
#include "framework/utils.h"
#include "tests/flow/popups/popups_fixture.h"

namespace {

// The highest balance the coin field can hold; a plain addition on top of it would overflow a
// signed integer.
constexpr std::int64_t TOP = std::numeric_limits<std::int64_t>::max();
// A fixed moment handed to the offline popup as the time fetched at start, so the time away
// doesn't depend on the machine's clock.
const Kandor::DateTime FETCHED =
    Kandor::DateTime::FromUnixSeconds(1'800'000'000, Kandor::DateTimeKind::Local);
// Computed from FETCHED at start-up. Namespace constants in one source file are initialised from
// top to bottom, so this has to stay below FETCHED.
const std::int64_t SIX_HOURS_BEFORE = FETCHED.ticks - 6 * Kandor::DateTime::TICKS_PER_HOUR;

class ProfileWritesTest : public PopupsTest {};

// The video saves its own count while it plays, and the hero is added when it ends. Granting the
// hero from a profile copied before the video would save two units but put adsCount back to 0, so
// both values are read from the same loaded profile.
TEST_F(ProfileWritesTest, AHeroPaidByAVideoKeepsTheVideoCount) {
  // With no coins, the buy button has to go through a video. Level index 1 is past the tutorial,
  // which would otherwise hide controls and lock dragging.
  SaveProfile(0, {{MonsterType::Melee, 0, {0, 0}}}, 0, 1);
  BuildGame("local");
  WaitForAds();
  Press("meleeBtn");
  WatchVideo();
  const UserData profile = UserData::Load();
  // One saved warrior plus the one just paid for.
  EXPECT_EQ(profile.units.size(), 2u) << "the video pays for the hero";
  EXPECT_EQ(profile.adsCount, 1) << "the count saved during the video was written over";
  // The event may reach the file some frames after the reward, so the file is read again each
  // frame for up to 2 seconds.
  EXPECT_TRUE(Until([this] { return Analytics().find("AddMelee") != std::string::npos; }, 2));
}

// RewardPath takes a reference to the fixture, and the fixture derives from an interface that
// needs RewardPath complete. Declaring the class first breaks that circle.
class CoinCeilingTest;

// One way of earning coins. The name becomes the suffix of the test's name, so it must be unique
// and made of letters, digits or underscores; PrintTo makes GoogleTest print it in place of the
// object's raw bytes.
struct RewardPath {
  const char* name;
  std::function<void(CoinCeilingTest&)> play;
  friend void PrintTo(const RewardPath& p, std::ostream* os) { *os << p.name; }
};

// The reward lambdas live outside the class, so the protected fixture members they use are made
// public here.
class CoinCeilingTest : public ProfileWritesTest, public testing::WithParamInterface<RewardPath> {
 public:
  using PopupsTest::built;
  using PopupsTest::Press;
  using PopupsTest::Seconds;
  using PopupsTest::WatchVideo;
};

TEST_P(CoinCeilingTest, ARewardOnTopOfTheLargestBalanceStopsThere) {
  // Five coins below the top, so a reward above 5 must be cut short: with 1000 to add, the balance
  // may grow by 5 and no more. The six hours away give the offline cases something to pay.
  SaveProfile(TOP - 5, {{MonsterType::Melee, 0, {0, 0}}}, SIX_HOURS_BEFORE, 1);
  BuildGame("local");
  WaitForAds();
  GetParam().play(*this);
  // Both the saved balance and the label in the top bar must stop at the ceiling, since a wrapped
  // value could show up in either one.
  EXPECT_EQ(UserData::Load().coin, TOP);
  EXPECT_EQ(TextOf("coinText"), Kandor::Utils::NumberToKMB(TOP));
}

INSTANTIATE_TEST_SUITE_P(Rewards, CoinCeilingTest,
                         testing::Values(RewardPath{"InGameRewardVideo",
                                                    [](CoinCeilingTest& t) {
                                                      t.Press("inGameRewardBtn");
                                                      t.WatchVideo();
                                                    }},
                                         RewardPath{"BatVideo",
                                                    [](CoinCeilingTest& t) {
                                                      // BuildGame fills in just the bat and the end popup
                                                      // of `built`; the other popups are reached through
                                                      // their own I().
                                                      t.built.battyReward->Show();
                                                      t.Press("battyVideoBtn");
                                                      t.WatchVideo();
                                                    }},
                                         RewardPath{"NewHeroVideo",
                                                    [](CoinCeilingTest& t) {
                                                      NewUnitPopup::I()->Show(MonsterType::Ranged,
                                                                              4);
                                                      t.Press("newUnitVideoBtn");
                                                      t.WatchVideo();
                                                    }},
                                         RewardPath{"OfflineClaim",
                                                    [](CoinCeilingTest& t) {
                                                      OfflineReward::I()->Show(FETCHED);
                                                      t.Press("offlineClaimBtn");
                                                    }},
                                         RewardPath{"OfflineVideo",
                                                    [](CoinCeilingTest& t) {
                                                      OfflineReward::I()->Show(FETCHED);
                                                      t.Press("offlineVideoBtn");
                                                      t.WatchVideo();
                                                    }},
                                         RewardPath{"EndOfLevelVideo",
                                                    [](CoinCeilingTest& t) {
                                                      t.built.endGamePopup->Show(true);
                                                      // Press fails on a button that is not active yet, so
                                                      // the popup gets 2 seconds to bring its buttons in.
                                                      t.Seconds(2);
                                                      t.Press("endGameVideoBtn");
                                                      t.WatchVideo();
                                                      t.Seconds(1);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The root names both the object looked up in the scene and the test. `open` looks its popup up
// when called, after BuildGame has made the world; resolving it while the parameters are listed
// would be too early.
struct PopupOpening {
  const char* root;
  std::function<void()> open;
  friend void PrintTo(const PopupOpening& p, std::ostream* os) { *os << p.root; }
};

class BackdropTest : public PopupsTest, public testing::WithParamInterface<PopupOpening> {};

// Presses anywhere on the canvas, the top bar and the bottom bar included, reach the popup and
// nothing under it; what takes the press is what is drawn on top, so this is also what shows.
TEST_P(BackdropTest, ThePopupIsOnTopOfTheWholeCanvasFromItsFirstFrame) {
  // At level index 1 the HUD shows its top bar and all its buttons, so they are there to take a
  // press if the backdrop lets one through.
  SaveProfile(100000, {{MonsterType::Melee, 0, {0, 0}}}, SIX_HOURS_BEFORE, 1);
  BuildGame("local");
  GetParam().open();
  engine::GameObject* root = Find(GetParam().root);
  ASSERT_NE(root, nullptr);
  const engine::Rect area = canvas->GetComponent<engine::Canvas>()->Fit().ScreenArea();
  // The first pass looks one frame after opening, since Seconds(0) steps nothing. The second looks
  // 31 frames later, when an opening animation could have moved or resized something.
  for (double wait : {0.0, 1.0}) {
    world->Frame(FRAME);
    Seconds(wait);
    ASSERT_TRUE(root->activeInHierarchy());
    for (int i = 0; i <= 8; ++i) {
      for (int j = 0; j <= 8; ++j) {
        // A 9 by 9 grid from edge to edge, kept half a pixel inside so that no point falls on the
        // border. For a width of 1080, i = 0 gives x + 0.5 and i = 8 gives x + 1079.5.
        const engine::Vector2 point{area.x + 0.5f + (area.width - 1) * i / 8.0f,
                                    area.y + 0.5f + (area.height - 1) * j / 8.0f};
        const std::vector<engine::GameObject*> under = engine::EventSystem::RaycastAll(point);
        // This must stop the test, because front() on an empty vector is undefined.
        ASSERT_FALSE(under.empty()) << "after " << wait << " s the backdrop leaves " << point.x
                                    << "," << point.y << " uncovered";
        bool inPopup = false;
        // The object hit first is usually a child such as a panel or label, so its parents are
        // climbed until the popup's root turns up or the chain ends.
        for (engine::GameObject* o = under.front(); o; o = o->parent()) inPopup |= o == root;
        EXPECT_TRUE(inPopup) << "after " << wait << " s, " << under.front()->name()
                             << " is on top at " << point.x << "," << point.y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Popups, BackdropTest,
    testing::Values(
        PopupOpening{"offlinePopup", [] { OfflineReward::I()->Show(FETCHED); }},
        PopupOpening{"battyPopup", [] { BattyReward::I()->Show(); }},
        PopupOpening{"newUnitPopup", [] { NewUnitPopup::I()->Show(MonsterType::Ranged, 3); }},
        PopupOpening{"cardPopup", [] { engine::FindObjectOfType<CardPopup>()->ShowPopup(); }},
        PopupOpening{"settingPopup", [] { SettingPopup::I()->ShowPopup(); }},
        PopupOpening{"endGamePopup", [] { UIManager::I()->ShowEndgamePopup(true); }},
        PopupOpening{"savedGamePanel",
                     [] { engine::FindObjectOfType<SavedGameNotice>()->Show(); }}),
    [](const auto& info) { return std::string(info.param.root); });

}  // namespace
