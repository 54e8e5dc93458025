/*
 * Checks the hero rig's two jobs: showing the right equipment for a level and driving the animator
 * through its stages. ChangeLevel picks one item from each equipment group and hides the others,
 * optionally scaling the rig; Shown lists what is visible afterwards. The action methods set the
 * animator's "stage" integer, which takes effect on the next frame, while PlayStage jumps to a
 * state at once. The last tests build the state machine on its own, from fixed clips and from a
 * clip library.
 */
#include "battle/hero_action_controller.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tests/battle/rig/rig_fixture.h"

namespace rig_testing {
namespace {

using engine::Vector3;
using Names = std::vector<std::string>;

class HeroRigTest : public ::testing::Test {
 protected:
  // A frame lasts 0.1 s here, so five of them are half a second of animation.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(0.1);
  }

  // Declared before the world, so it is destroyed after it and still captures what the world logs
  // while shutting down.
  engine::LogCapture log;
  engine::World world;
};

TEST_F(HeroRigTest, MaxLevelIsTheLongestGroupAndShortGroupsKeepTheirLastItem) {
  // The numbers are the sizes of the helmet, armour and sword groups. The longest has 7 items, so
  // the highest level is 6.
  Rig rig = BuildRig(nullptr, 7, 7, 3);
  EXPECT_EQ(rig.controller->MaxLevel(), 6);
  struct Case {
    int level;
    Names shown;
  } cases[] = {
      {0, {"root", "helmet0", "armour0", "sword0"}},
      {2, {"root", "helmet2", "armour2", "sword2"}},
      {5, {"root", "helmet5", "armour5", "sword2"}},  // the third group's third item
      {6, {"root", "helmet6", "armour6", "sword2"}},
      {1, {"root", "helmet1", "armour1", "sword1"}},  // going down hides what the higher showed
  };
  // All cases share one rig, so each also checks that the items of the previous level were hidden.
  for (const Case& c : cases) {
    ASSERT_TRUE(rig.controller->ChangeLevel(c.level, true)) << c.level;
    EXPECT_EQ(Shown(rig), c.shown) << c.level;
    EXPECT_TRUE(rig.root->activeSelf());
    EXPECT_TRUE(rig.arm->activeSelf());  // the skeleton itself is never touched
  }
}

TEST_F(HeroRigTest, ALevelAboveMaxIsRefusedWithNothingChanged) {
  Rig rig = BuildRig(nullptr, 7, 7, 3);
  ASSERT_TRUE(rig.controller->ChangeLevel(3, true));
  const Names before = Shown(rig);
  // Drops earlier messages, so the count below covers the refused call alone.
  log.Clear();
  EXPECT_FALSE(rig.controller->ChangeLevel(7, true));
  EXPECT_EQ(Shown(rig), before);
  // Level 3's scale, 0.55 + 3 * 0.08, is kept as well.
  EXPECT_NEAR(rig.node->transform().localScale().x, 0.79f, 1e-5);
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(lines[0].text, "Max level");

  EXPECT_FALSE(rig.controller->ChangeLevel(-1, true));  // nothing to index: refused too
  EXPECT_EQ(Shown(rig), before);
}

TEST_F(HeroRigTest, ScaleGrowsWithTheLevelUpToEightOnlyWhenAsked) {
  Rig rig = BuildRig(nullptr, 12, 1, 1);
  struct Case {
    int level;
    // 0.55 + 0.08 * level, with the level capped at 8: level 3 gives 0.79, and both 8 and 11 give
    // 1.19.
    float scale;
  } cases[] = {{0, 0.55f}, {3, 0.79f}, {8, 1.19f}, {11, 1.19f}};
  for (const Case& c : cases) {
    ASSERT_TRUE(rig.controller->ChangeLevel(c.level, true));
    const Vector3 s = rig.node->transform().localScale();
    EXPECT_NEAR(s.x, c.scale, 1e-5) << c.level;
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.x, s.z);
  }
  // A scale that no level here produces, so any unwanted scaling in the next call would show.
  rig.node->transform().SetLocalScale(Vector3(1));
  ASSERT_TRUE(rig.controller->ChangeLevel(3, false));
  EXPECT_EQ(rig.node->transform().localScale(), Vector3(1));
  // The items still change without scaling. Armour and sword have one item each and stay at it.
  EXPECT_EQ(Shown(rig), (Names{"root", "helmet3", "armour0", "sword0"}));
  // The one-argument form is the units' and scales.
  ASSERT_TRUE(static_cast<ActionController*>(rig.controller)->ChangeLevel(3));
  // The scale was 1 until this call, so 0.79 proves the shorter form scales too.
  EXPECT_NEAR(rig.node->transform().localScale().x, 0.79f, 1e-5);
}

TEST_F(HeroRigTest, AnEmptySlotShowsNothingForItsGroup) {
  Rig rig = BuildRig(nullptr, 3, 3, 3);
  // The armour group's slot for level 1. An empty slot means nothing is worn there; it does not
  // fall back to the armour of another level.
  rig.controller->arrLevelObj[1].items[1] = nullptr;
  ASSERT_TRUE(rig.controller->ChangeLevel(1, true));
  EXPECT_EQ(Shown(rig), (Names{"root", "helmet1", "sword1"}));
}

// A group may make its pieces only when a level first shows them: each is asked for once, a level
// without a piece shows nothing and is not asked again, and a piece made stays for its next
// showing.
TEST_F(HeroRigTest, AGroupMadeWhenShownMakesEachPieceOnceAtItsFirstShowing) {
  Rig rig = BuildRig(nullptr, 3, 3, 3);
  std::vector<int> asked;
  HeroObjectPerLevel& capes = rig.controller->arrLevelObj.emplace_back();
  // The slots must exist even while empty, since the group's length decides which item a level
  // maps to. A made piece is kept in its slot.
  capes.items.assign(3, nullptr);
  capes.make = [&](int item) -> engine::GameObject* {
    // Records every request in order, so the list shows both which pieces were asked for and that
    // none was asked for twice.
    asked.push_back(item);
    if (item == 0) return nullptr;  // no cape at the first level
    return engine::GameObject::Create("cape" + std::to_string(item), rig.node);
  };
  struct Case {
    int level;
    Names shown;
    // The list so far, not the requests of this step alone. It stays {2, 0} when levels 2 and 0
    // come round again, even though level 0 got no piece.
    std::vector<int> asked;
  } cases[] = {
      {2, {"root", "helmet2", "armour2", "cape2", "sword2"}, {2}},
      {0, {"root", "helmet0", "armour0", "sword0"}, {2, 0}},
      {2, {"root", "helmet2", "armour2", "cape2", "sword2"}, {2, 0}},
      {0, {"root", "helmet0", "armour0", "sword0"}, {2, 0}},
      {1, {"root", "helmet1", "armour1", "cape1", "sword1"}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rig.controller->ChangeLevel(c.level, true)) << c.level;
    EXPECT_EQ(Shown(rig), c.shown) << c.level;
    EXPECT_EQ(asked, c.asked) << c.level;
  }
}

TEST_F(HeroRigTest, ARigWithoutGroupsRefusesEveryLevel) {
  Rig rig = BuildRig(nullptr, 0, 0, 0);  // three empty groups
  // The longest group has 0 items, and 0 - 1 = -1, so even level 0 is above the maximum.
  EXPECT_EQ(rig.controller->MaxLevel(), -1);
  EXPECT_FALSE(rig.controller->ChangeLevel(0, true));
  EXPECT_TRUE(log.Contains("Max level"));
}

TEST_F(HeroRigTest, StagesDriveTheStateMachineAndPlayStageJumps) {
  Rig rig = BuildRig(nullptr);
  engine::Animator* animator = rig.controller->animator;
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(rig.controller->outline, nullptr);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");  // nothing ever sets stage 0
  struct Case {
    // Move takes an argument and does not fit this pointer type, so it is called on its own before
    // the loop.
    void (HeroActionController::*op)();
    int stage;
    const char* state;
  } cases[] = {
      {&HeroActionController::Attack, 2, "Attack"}, {&HeroActionController::Skill, 3, "Skill"},
      {&HeroActionController::Attack, 2, "Attack"}, {&HeroActionController::Victory, 4, "Victory"},
      {&HeroActionController::Die, 5, "Die"},
  };
  rig.controller->Move(1.5f);
  EXPECT_EQ(animator->GetInteger("stage"), 1);
  // The integer alone changes nothing until the animator updates; one frame is enough for the
  // change of state.
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Move");
  for (const Case& c : cases) {
    (rig.controller->*c.op)();
    EXPECT_EQ(animator->GetInteger("stage"), c.stage);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), c.state);
  }

  rig.controller->PlayStage(HeroActionType::Victory);
  // No frame has run since the call: the jump is immediate and leaves no transition behind.
  EXPECT_EQ(animator->CurrentStateName(), "Victory");
  EXPECT_FALSE(animator->IsInTransition());
  Frames(3);  // the stage set by Die must not pull it back
  EXPECT_EQ(animator->CurrentStateName(), "Victory");
  rig.controller->PlayStage(HeroActionType::Idle);
  // "stage" was last set to 5 by Die, yet the idle state holds as well.
  Frames(3);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");

  rig.controller->SetOutline(true);
  EXPECT_TRUE(rig.controller->outline->enabled);
  rig.controller->SetOutline(false);
  EXPECT_FALSE(rig.controller->outline->enabled);
}

TEST_F(HeroRigTest, TheHeroStateMachineLoopsTheAttackAndHoldsTheSkill) {
  auto controller = HeroAnimator::MakeController(TestClips());
  const Names names{"Idle", "Move", "Attack", "Skill", "Victory", "Die"};
  ASSERT_EQ(controller->states.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(controller->states[i].name, names[i]);
    // The position of a state in the list must equal its HeroActionType value, as the "stage"
    // integer is that same number. Reordering one without the other would play the wrong state.
    EXPECT_EQ(controller->FindState(HeroActionTypeName(static_cast<HeroActionType>(i))),
              static_cast<int>(i));
  }
  EXPECT_TRUE(controller->states[2].Loops());  // the clip says otherwise
  EXPECT_FALSE(controller->states[3].Loops());
  EXPECT_FALSE(controller->states[5].Loops());
  EXPECT_EQ(controller->states[controller->defaultState].name, "Idle");

  // The pose reaches the skeleton: the arm rises through the idle clip.
  Rig rig = BuildRig(nullptr);
  Frames(5);
  // The arm is at 0.5 after 0.5 s, so the clip is sampled by time and written to the skeleton's
  // own transform.
  EXPECT_NEAR(rig.arm->transform().localPosition().y, 0.5f, 1e-4);
}

TEST_F(HeroRigTest, ClipSetsComeFromALibraryByPrefix) {
  engine::AnimationClipLibrary library;
  library.LoadText(R"({"clips": [{"name": "melee_idle", "length": 1, "loop": true},
                                 {"name": "melee_attack", "length": 0.5}]})",
                   "melee.clips.json");
  // Clips are looked up as prefix, underscore and state name in lower case, such as "melee_idle".
  // One that is not found leaves its entry empty and logs which state wanted it.
  const HeroAnimator::ClipSet set = HeroAnimator::ClipSet::FromLibrary(library, "melee");
  EXPECT_TRUE(set.idle);
  EXPECT_TRUE(set.attack);
  EXPECT_FALSE(set.move);
  EXPECT_TRUE(
      log.Contains("Clip \"melee_move\" missing (wanted by the hero state \"Move\" of "
                   "\"melee\")"));
  // A state without its clip still takes its stage.
  auto controller = HeroAnimator::MakeController(set);
  engine::GameObject* object = engine::GameObject::Create("display");
  auto* animator = object->AddComponent<engine::Animator>();
  animator->controller = controller;
  // 1 is the stage of Move, the state whose clip is missing.
  animator->SetInteger("stage", 1);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Move");
}

}  // namespace
}  // namespace rig_testing
