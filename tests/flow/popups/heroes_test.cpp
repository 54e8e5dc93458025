// The new hero popup, the hero collection's locked cards and the 3D hero display.
#include <gtest/gtest.h>

#include "battle/hero_action_controller.h"
#include "engine/anim/animator.h"
#include "engine/ui/ui_image.h"
#include "flow/card_item.h"
#include "flow/card_popup.h"
#include "flow/hero_3d_on_ui.h"
#include "flow/new_unit_popup.h"
#include "framework/utils.h"
#include "tests/flow/popups/popups_fixture.h"

namespace {

class HeroScreensTest : public PopupsTest {};

TEST_F(HeroScreensTest, NewUnitPopupSkipsTheFirstMeleeMergeOnly) {
  SaveProfile(0, {{MonsterType::Melee, 1, {0, 0}}});
  Build("none");
  // Level 1 is what the first melee merge yields; the ranged hero of the same level does get the
  // popup.
  built.newUnitPopup->Show(MonsterType::Melee, 1);
  EXPECT_FALSE(Active("newUnitPopup"));
  built.newUnitPopup->Show(MonsterType::Ranged, 1);
  EXPECT_TRUE(Active("newUnitPopup"));
  // The popup opens at half size and has grown to full size 0.3 s later.
  EXPECT_EQ(Find("newUnitPopup")->transform().localScale().x, 0.5f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(Find("newUnitPopup")->transform().localScale().x, 1);
  EXPECT_EQ(TextOf("txtName", "newUnitPopup"), "Novice Mage");
  // Five times the win reward of 1 000 at this saved level.
  EXPECT_EQ(TextOf("rewardNumber", "newUnitPopup"), Kandor::Utils::NumberToKMB(5000));
}

TEST_F(HeroScreensTest, NewUnitVideoPaysFiveWinRewardsAndStaysOpen) {
  SaveProfile(10, {{MonsterType::Ranged, 4, {0, 0}}});
  Build();
  WaitForAds();
  built.newUnitPopup->Show(MonsterType::Ranged, 4);
  Press("newUnitVideoBtn");
  WatchVideo();
  EXPECT_TRUE(built.newUnitPopup->IsRewarded());
  EXPECT_EQ(UserData::Load().coin, 10 + 5000);
  // The reward does not close the popup; only the close button does.
  EXPECT_TRUE(Active("newUnitPopup"));
  Press("newUnitCloseBtn");
  EXPECT_FALSE(Active("newUnitPopup"));
}

TEST_F(HeroScreensTest, ClosingAsksForAnInterstitialFromLevelFourWithoutTheReward) {
  // The last argument is the saved level. The levels passed to Show() are hero levels counted from
  // 0, so 3 is presented as 4.
  SaveProfile(0, {{MonsterType::Ranged, 5, {0, 0}}}, 0, 4);
  Build();
  WaitForAds();
  Seconds(61);  // past the interstitial's first cool-down
  NewUnitPopup& popup = *built.newUnitPopup;

  popup.Show(MonsterType::Ranged, 3);  // shown as level 4: never asks
  Press("newUnitCloseBtn");
  EXPECT_FALSE(Active("adInterstitialPanel"));

  popup.Show(MonsterType::Ranged, 4);
  Press("newUnitCloseBtn");
  EXPECT_TRUE(Active("adInterstitialPanel"));
  ASSERT_TRUE(Until([this] { return !Active("adInterstitialPanel"); }, 5));
  // Time has to pass after the last interstitial, so that the missing one at the end can be put
  // down to the reward and not to an ad shown a moment ago.
  Seconds(31);

  popup.Show(MonsterType::Ranged, 4);
  Press("newUnitVideoBtn");
  WatchVideo();
  ASSERT_TRUE(popup.IsRewarded());
  Press("newUnitCloseBtn");
  EXPECT_FALSE(Active("adInterstitialPanel"));
}

struct LockCase {
  const char* name;
  std::vector<MonsterIngameData> army;
  bool rangerTab;
  // Highest level, counted from 0, whose card is open on the chosen tab.
  int lastUnlocked;
  friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class LockedCards : public PopupsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedCards, StatsUpToTheBestOwnedLevelSilhouettesBeyond) {
  SaveProfile(0, GetParam().army);
  Build("none");
  built.cardPopup->ShowPopup();
  // The popup opens on the warriors, so only the ranger cases switch tabs. Without the switch the
  // ranger cards would fail the activeInHierarchy() check.
  if (GetParam().rangerTab) built.cardPopup->BtnChooseRanger();
  const MonsterType type = GetParam().rangerTab ? MonsterType::Ranged : MonsterType::Melee;
  const auto& cards = GetParam().rangerTab ? built.cardPopup->arrRangeCardItem
                                           : built.cardPopup->arrWarriorCardItem;
  ASSERT_EQ(cards.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    CardItem* card = cards[static_cast<std::size_t>(i)];
    ASSERT_TRUE(card->gameObject().activeInHierarchy()) << i;
    EXPECT_EQ(card->txtName->text, CardItem::HeroName(type, i)) << i;
    // With a best owned level of 5, cards 0 to 5 show their stats and cards 6 to 13 show "?".
    const bool locked = i > GetParam().lastUnlocked;
    EXPECT_EQ(card->txtHP->text == "?", locked) << i;
    EXPECT_EQ(card->txtDamage->text == "?", locked) << i;
    const engine::Color tint = card->imgAvatar->color;
    // A locked card keeps its portrait sprite and is tinted black, which turns it into a
    // silhouette.
    EXPECT_EQ(tint.r, locked ? 0.0f : 1.0f) << i;
    EXPECT_NE(card->imgAvatar->sprite, nullptr) << i;
  }
}

// The first army also owns a ranged hero of level 9, which must not open warrior cards beyond 5.
// The second owns no ranger at all, yet ranger card 0 is open.
INSTANTIATE_TEST_SUITE_P(
    Collection, LockedCards,
    ::testing::Values(LockCase{"WarriorsUpToFive",
                               {{MonsterType::Melee, 0, {0, 0}},
                                {MonsterType::Melee, 5, {1, 0}},
                                {MonsterType::Melee, 2, {2, 0}},
                                {MonsterType::Ranged, 9, {0, 1}}},
                               false,
                               5},
                      LockCase{"NoRangerOwned", {{MonsterType::Melee, 7, {0, 0}}}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroScreensTest, DisplayPicksTheRigByLevelAndTurns) {
  SaveProfile(0, {{MonsterType::Melee, 0, {0, 0}}});
  Build("none");
  Hero3DOnUI& view = *built.hero3DOnUI;
  // Stops the test here if a rig is missing, since the lines below index both.
  ASSERT_EQ(view.arrRangedAC.size(), 2u);
  // The third argument turns the display. Ranged level 5 uses the second rig, and the other rig
  // and the whole melee group have to be switched off, or two heroes would show at once.
  view.SetHero(MonsterType::Ranged, 5, true, HeroActionType::Idle);
  EXPECT_FALSE(view.melee->activeSelf());
  EXPECT_TRUE(view.ranged->activeSelf());
  EXPECT_FALSE(view.arrRangedAC[0]->gameObject().activeSelf());
  EXPECT_TRUE(view.arrRangedAC[1]->gameObject().activeSelf());
  EXPECT_EQ(view.arrRangedAC[1]->animator->CurrentStateName(), "Idle");
  EXPECT_NEAR(view.transform().localEulerAngles().y, 270, 1e-3);
  Seconds(2);
  // 30 degrees in 2 s is 15 degrees a second; the tolerance of 0.6 leaves room for about 0.04 s of
  // frame timing.
  EXPECT_NEAR(view.transform().localEulerAngles().y, 270 + 30, 0.6);

  view.SetHero(MonsterType::Melee, 1, false, HeroActionType::Idle);
  EXPECT_TRUE(view.melee->activeSelf());
  EXPECT_TRUE(view.arrMeleeAC[1]->gameObject().activeSelf());
  // A turn left running from the previous hero would have moved the view about 15 degrees by now,
  // so 0 shows that SetHero() both resets the angle and stops the turning.
  Seconds(1);
  EXPECT_NEAR(view.transform().localEulerAngles().y, 0, 1e-3);
}

}  // namespace
