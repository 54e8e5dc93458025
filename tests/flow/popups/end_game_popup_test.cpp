// The end-of-level popup in a running world: the opening sequence, the video that pays the
// multiplier, the offer frozen by the first tap, and what closing it starts.
#include <cmath>

#include <gtest/gtest.h>

#include "battle/hero_action_controller.h"
#include "engine/anim/animator.h"
#include "engine/ui/ui_image.h"
#include "flow/batty_reward.h"
#include "flow/end_game_popup.h"
#include "flow/hero_3d_on_ui.h"
#include "framework/utils.h"
#include "tests/flow/popups/popups_fixture.h"

namespace {

class EndGamePopupTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    SaveProfile(1000, {{MonsterType::Melee, 2, {0, 0}}, {MonsterType::Ranged, 1, {1, 0}}});
  }
  EndGamePopup& popup() { return *built.endGamePopup; }
  float ArrowX() { return Find("spinArrow")->transform().localPosition().x; }
  // Until the arrow has moved into the middle segment (it is built resting there).
  bool UntilMiddleSegment() {
    Seconds(0.5);
    return Until([this] { return std::abs(ArrowX()) < 30; }, 8);
  }
};

TEST_F(EndGamePopupTest, VideoInTheMiddleSegmentPaysFourTimesMoreAndTheSecondTapNothing) {
  Build();
  WaitForAds();
  popup().Show(true);
  ASSERT_EQ(popup().Reward(), 1000);
  // The strongest unit, a melee hero of level 2, cheers on the first melee rig.
  Hero3DOnUI& view = *built.hero3DOnUI;
  EXPECT_TRUE(view.melee->activeSelf());
  EXPECT_TRUE(view.arrMeleeAC[0]->gameObject().activeSelf());
  EXPECT_EQ(view.arrMeleeAC[0]->animator->CurrentStateName(), "Victory");
  ASSERT_TRUE(UntilMiddleSegment());
  EXPECT_EQ(TextOf("videoRewardNumber"), Kandor::Utils::NumberToKMB(5000));

  Press("endGameVideoBtn");
  ASSERT_TRUE(Active("adRewardedPanel"));
  const float frozenAt = ArrowX();
  Seconds(1);
  popup().OnShowVideoClick();  // a second tap while the video plays
  WatchVideo();
  Seconds(1);
  EXPECT_FLOAT_EQ(ArrowX(), frozenAt);
  EXPECT_EQ(UserData::Load().coin, 1000 + 4000);
  EXPECT_EQ(UserData::Load().adsCount, 1);
  EXPECT_FALSE(Active("group1"));
  EXPECT_TRUE(Active("group2"));
  EXPECT_EQ(TextOf("group2RewardNumber"), Kandor::Utils::NumberToKMB(5000));
  // Tapped again after the reward: no second video starts.
  popup().OnShowVideoClick();
  EXPECT_FALSE(Active("adRewardedPanel"));
  EXPECT_TRUE(Until([this] { return Analytics().find("EndGameXCoin") != std::string::npos; }, 2));
}

TEST_F(EndGamePopupTest, AnOfferTakenBeforeTheArrowMovesOnPaysThisLevelsMultiple) {
  Build();
  WaitForAds();
  popup().Show(true);
  ASSERT_TRUE(UntilMiddleSegment());
  popup().Hide();
  // The next popup, two levels on (win reward 1210), opens while the arrow is still in the
  // middle segment recorded by the last one.
  UserData profile = UserData::Load();
  profile.level = 2;
  profile.Save();
  popup().Show(true);
  ASSERT_EQ(popup().Reward(), 1210);
  const std::int64_t before = UserData::Load().coin;
  popup().OnShowVideoClick();
  WatchVideo();
  EXPECT_EQ(UserData::Load().coin - before, 4 * 1210);
}

TEST_F(EndGamePopupTest, VideoClosedEarlyPaysNothingAndKeepsTheOfferFrozen) {
  Build();
  WaitForAds();
  popup().Show(true);
  Seconds(2);
  Press("endGameVideoBtn");
  Seconds(1);
  Press("adCloseBtn", "adRewardedPanel");
  Seconds(1);
  EXPECT_EQ(UserData::Load().coin, 1000);
  EXPECT_EQ(UserData::Load().adsCount, 0);
  EXPECT_TRUE(Active("group1"));
  const float frozenAt = ArrowX();
  Seconds(1);
  EXPECT_FLOAT_EQ(ArrowX(), frozenAt);
  EXPECT_TRUE(popup().ShowVideoClicked());
}

TEST_F(EndGamePopupTest, NoVideoShowsTheToastAndFreezesTheArrow) {
  Build("none");
  popup().Show(false);
  Seconds(2);
  Press("endGameVideoBtn");
  EXPECT_EQ(TextOf("toastText"), "REWARD VIDEO NOT AVAILABLE");
  const float frozenAt = ArrowX();
  Seconds(1);
  EXPECT_FLOAT_EQ(ArrowX(), frozenAt);
  EXPECT_TRUE(Active("group1"));
}

TEST_F(EndGamePopupTest, OpeningSequenceAfterALoss) {
  Build("none");
  popup().Show(false);
  auto* backdrop = Find("bgHero")->GetComponent<engine::UIImage>();
  EXPECT_FLOAT_EQ(backdrop->color.r, 0.6f);
  EXPECT_FLOAT_EQ(backdrop->color.a, 0);
  EXPECT_TRUE(Active("loseBanner"));
  EXPECT_FALSE(Active("winBanner"));
  EXPECT_EQ(TextOf("rewardNumber", "endGamePopup"), "+0");
  // The hero grows in first; the panel waits a second of real time after it.
  Seconds(0.4);
  EXPECT_FLOAT_EQ(Find("heroIcon")->transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(Find("main")->transform().localScale().x, 0);
  Seconds(1.0);
  EXPECT_GT(Find("main")->transform().localScale().x, 0);
  Seconds(1.0);
  EXPECT_NEAR(backdrop->color.a, 0.5f, 1e-4);
  EXPECT_FALSE(Active("noThankButton"));  // about 2 s after the count-up began
  Seconds(2.0);
  EXPECT_TRUE(Active("noThankButton"));
  EXPECT_EQ(TextOf("rewardNumber", "endGamePopup"),
            "+" + Kandor::Utils::NumberToKMB(popup().Reward()));
}

TEST_F(EndGamePopupTest, NoThanksClosesAndSendsTheBatAfterALoss) {
  Build("none");
  popup().Show(false);
  ASSERT_TRUE(Until([this] { return Active("noThankButton"); }, 6));
  Press("noThankButton");
  EXPECT_FALSE(Active("endGamePopup"));
  EXPECT_TRUE(Active("battyGO"));
  EXPECT_TRUE(Active("battyClickButton"));
}

}  // namespace
