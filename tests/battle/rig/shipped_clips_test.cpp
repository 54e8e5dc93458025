// The hero clip sets shipped in assets/anim/heroes read cleanly and carry what the rig needs.
#include <gtest/gtest.h>

#include "battle/hero_animator.h"
#include "engine/platform/log.h"

namespace {

// Safe to call on a null clip, as the test does before its own null check. Both ends count: in a
// 0.5 s clip an event at 0 or 0.5 is accepted, one at 0.6 is not.
bool HasEvent(const engine::AnimationClipPtr& clip, const std::string& name) {
  if (!clip) return false;
  for (const engine::AnimationEvent& e : clip->events) {
    if (e.name == name && e.time >= 0 && e.time <= clip->length) return true;
  }
  return false;
}

TEST(ShippedHeroClipsTest, EachKindHasSixCleanClipsWithTheAttackAndSkillEvents) {
  for (const char* kind : {"melee", "ranged"}) {
    // Made afresh for each kind, so neither messages nor clips of "melee" can count for "ranged".
    engine::LogCapture log;
    engine::AnimationClipLibrary library;
    const std::string file =
        std::string(MF_SOURCE_DIR) + "/assets/anim/heroes/" + kind + ".clips.json";
    EXPECT_EQ(library.LoadFile(file), 6) << file;
    const HeroAnimator::ClipSet set = HeroAnimator::ClipSet::FromLibrary(library, kind);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0) << kind;
    EXPECT_TRUE(HasEvent(set.attack, "OnAttack")) << kind;
    EXPECT_TRUE(HasEvent(set.skill, "OnSkill")) << kind;
    for (const auto& clip : {set.idle, set.move, set.attack, set.skill, set.victory, set.die}) {
      // Fatal on purpose: the next line reads through the pointer.
      ASSERT_TRUE(clip) << kind;
      EXPECT_GT(clip->length, 0) << clip->name;
    }
  }
}

}  // namespace
