/*
 * Plays the tutorial of the first level through taps and drags, and checks after each step which
 * controls the HUD shows and whether dragging is locked. Now() gathers that state into a Screen,
 * which is compared with one constant per step: buy a melee unit, buy a ranged one, merge, fight.
 * The tutorial moves on with frames, so the tests step at least one frame after an action before
 * they look. Saved armies check where a returning player joins, and a profile at level index 1
 * checks that the HUD is then left alone.
 */
#include "engine/ui/rect_transform.h"
#include "game_fixture.h"

namespace {

using Kind = MonsterType;
using engine::Vector2;

class TutorialTest : public GameFixture {
 public:
  // Which guidance and controls show, as one line per step for readable failures.
  struct Screen {
    // The constants below and Now() fill these by position, so a change of order here must be made
    // in all of them.
    bool top, melee, ranged, fight, hand, drag, locked;
    bool operator==(const Screen&) const = default;
  };
  Screen Now() {
    return {Shown(ui().topUI),         Shown(ui().meleeBtn),          Shown(ui().rangedBtn),
            Shown(ui().startFightBtn), Shown(ui().clickHandTutorial), Shown(ui().dragTutorial),
            Grabber::lockMove};
  }
  // Takes the pivot in canvas space, so the hand and a button can be compared even when they have
  // different parents.
  Vector2 HandAt() {
    return ui().clickHandTutorial->GetComponent<engine::RectTransform>()->PivotCanvasPosition();
  }
  template <typename T>
  Vector2 CentreOf(const engine::Ref<T>& control) {
    return control->gameObject()
        .template GetComponent<engine::RectTransform>()
        ->PivotCanvasPosition();
  }
  void ExpectHandOn(const engine::Ref<engine::Button>& button) {
    EXPECT_NEAR(glm::distance(HandAt(), CentreOf(button)), 0.0f, 0.5f);
  }
};

// Just the melee button and the hand show, and units can't be dragged, which leaves the player one
// thing to do.
constexpr TutorialTest::Screen BUY_MELEE{false, true, false, false, true, false, true};
constexpr TutorialTest::Screen BUY_RANGED{false, false, true, false, true, false, true};
// The one step where the drag hint replaces the hand; the lock has to be lifted or the merge could
// not be made.
constexpr TutorialTest::Screen MERGE{false, false, false, false, false, true, false};
constexpr TutorialTest::Screen FIGHT{false, false, false, true, true, false, false};
constexpr TutorialTest::Screen DONE{true, true, true, true, false, false, false};

// Names each flag in a failure message. It must stay in the same namespace as the fixture, where
// GoogleTest finds it by argument lookup.
void PrintTo(const TutorialTest::Screen& s, std::ostream* os) {
  *os << "top " << s.top << " melee " << s.melee << " ranged " << s.ranged << " fight " << s.fight
      << " hand " << s.hand << " drag " << s.drag << " locked " << s.locked;
}

TEST_F(TutorialTest, ANewGameIsLedThroughBuyingMergingAndTheFight) {
  // No profile is saved first, so this starts as a new game with its default army and coins.
  Start();
  EXPECT_EQ(Now(), BUY_MELEE);
  ExpectHandOn(ui().meleeBtn);

  // Dragging is locked: the unit stays where it is.
  Drag({0, 3}, {1, 3});
  EXPECT_EQ(UserData::Load().units[0].xzPos, (engine::Vector2Int{0, 3}));

  Tap(ui().meleeBtn);
  Frames(1);
  EXPECT_EQ(UserData::Load().coin, 700);
  EXPECT_EQ(Now(), BUY_RANGED);
  ExpectHandOn(ui().rangedBtn);

  Tap(ui().rangedBtn);
  Frames(1);
  // The ranged unit costs 200: 700 coins become 500.
  EXPECT_EQ(UserData::Load().coin, 500);
  EXPECT_EQ(Now(), MERGE);

  // Moving a unit without merging keeps the hint.
  Drag({2, 0}, {1, 0});
  Frames(1);
  EXPECT_EQ(Now(), MERGE);
  // Dropping the bought warrior on the first one merges them, so three units become two and the
  // fight step begins.
  Drag({-2, 3}, {0, 3});
  Frames(1);
  ASSERT_EQ(UserData::Load().units.size(), 2u);
  EXPECT_EQ(Now(), FIGHT);
  ExpectHandOn(ui().startFightBtn);

  Tap(ui().startFightBtn);
  Frames(1);
  EXPECT_EQ(game().Stage(), GameStage::Fight);
  EXPECT_TRUE(Shown(ui().topUI));
  // Both buy buttons are back, inside the bottom bar the fight hides.
  EXPECT_TRUE(ui().meleeBtn->gameObject().activeSelf());
  EXPECT_TRUE(ui().rangedBtn->gameObject().activeSelf());
  EXPECT_FALSE(Shown(ui().bot));
  EXPECT_FALSE(Shown(ui().clickHandTutorial));
}

TEST_F(TutorialTest, AReturningPlayerJoinsAtTheStepTheArmyCallsFor) {
  const struct {
    const char* name;
    std::vector<MonsterIngameData> army;
    Screen waitsAt;
  } cases[] = {
      // A retry after losing level 1 with the merge done: steps 1 to 3 pass a frame each.
      {"retry", {{Kind::Melee, 1, {0, 3}}, {Kind::Ranged, 0, {2, 0}}}, FIGHT},
      // A restart after buying only the melee unit.
      {"restart", {{Kind::Melee, 0, {0, 3}}, {Kind::Melee, 0, {-2, 3}}}, BUY_RANGED},
      {"merged before ranged", {{Kind::Melee, 1, {0, 3}}}, FIGHT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new world and cleared user data, or the army of the case before could
    // carry over.
    world_.reset();
    UserData::ResetForTests();
    SaveProfile(Profile(1000, c.army, 0));
    Start();
    // A step whose goal is already met takes a frame to pass, so an army that is ready to fight
    // needs three frames to get there.
    Frames(3);
    EXPECT_EQ(Now(), c.waitsAt);
  }
}

TEST_F(TutorialTest, ALostFirstLevelStartsTheTutorialAgain) {
  SaveProfile(Profile(1000, {{Kind::Melee, 1, {0, 3}}, {Kind::Ranged, 0, {2, 0}}}, 0));
  Start();
  Frames(3);
  Tap(ui().startFightBtn);
  ASSERT_EQ(game().Stage(), GameStage::Fight);
  Frames(1);
  EXPECT_TRUE(Shown(ui().topUI));
  game().RetryLevel();
  // The retry doesn't bring the tutorial back at once, so frames are stepped until the hand shows,
  // for 2 seconds at most.
  ASSERT_TRUE(StepUntil([this] { return Shown(ui().clickHandTutorial); }, 2));
  Frames(3);
  EXPECT_EQ(Now().hand, true);
  EXPECT_FALSE(Shown(ui().topUI));
  // The army is already merged, so the restarted tutorial runs through the buying and merging
  // steps again and stops at the fight button.
  ExpectHandOn(ui().startFightBtn);
}

TEST_F(TutorialTest, LaterLevelsLeaveTheHudAsItIs) {
  SaveProfile(Profile(1000, {{Kind::Melee, 0, {0, 3}}}, 1));
  Start();
  Frames(2);
  EXPECT_EQ(Now(), DONE);
}

}  // namespace
