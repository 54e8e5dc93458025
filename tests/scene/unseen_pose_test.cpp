// A rig nobody draws leaves its pose unwritten between the reads of its nodes. What a read finds
// (the point a shot leaves from) and what a rig shows once it is drawn again must be what a rig
// whose pose is written every frame holds, to the bit, through the cross-fades of stage changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/action_controller.h"
#include "battle/ranged_hero.h"
#include "content/asset_locator.h"
#include "content/deserializer.h"
#include "content/serializable_set.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/presentation.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "scene/unit_templates.h"

namespace {

struct NodePose {
  engine::Vector3 position;
  engine::Quaternion rotation;
  engine::Vector3 scale;
  bool operator==(const NodePose& other) const {
    return std::memcmp(this, &other, sizeof(NodePose)) == 0;
  }
};

void Collect(engine::GameObject& node, std::vector<NodePose>& out) {
  const engine::Transform& t = node.transform();
  out.push_back({t.localPosition(), t.localRotation(), t.localScale()});
  for (engine::GameObject* child : node.children()) Collect(*child, out);
}

struct Recording {
  std::vector<engine::Vector3> shotPoints;   // per frame, for both rigs
  std::vector<std::vector<NodePose>> poses;  // per frame, every node of the unit
  int pendingReads = 0;                      // reads that found the pose unwritten
};

// A ranged unit of the given level changing stage every few frames (each change a cross-fade),
// read every frame where its shot would leave from (with `read`). From frame `drawnFrom` on the
// world is drawn.
Recording Play(int level, int drawnFrom, bool read = true) {
  engine::World world;
  engine::Presentation::SetDrawn(world, drawnFrom == 0);
  engine::Random::Seed(5);
  engine::GameObject* object =
      engine::Instantiate(UnitTemplates::RangedTemplate("Ranged"), nullptr);
  auto* unit = object->GetComponent<RangedHero>();
  unit->Init(level, false);
  // Each stage change is a transition with a cross-fade from the pose shown.
  void (*const stages[])(ActionController&) = {
      [](ActionController& rig) { rig.Attack(); },  [](ActionController& rig) { rig.Skill(); },
      [](ActionController& rig) { rig.Move(1); },   [](ActionController& rig) { rig.Attack(); },
      [](ActionController& rig) { rig.Victory(); }, [](ActionController& rig) { rig.Die(); }};
  Recording run;
  for (int frame = 0; frame < 240; ++frame) {
    if (frame == drawnFrom) engine::Presentation::SetDrawn(world, true);
    // Some changes come while the fade of the one before still runs.
    if (frame % 37 == 5 || frame % 37 == 9) stages[(frame / 37 + frame % 37) % 6](*unit->AC());
    world.Frame(1.0 / 60);
    for (const RangedHeroCustomData& data : unit->customDatas) {
      if (!read) break;
      const auto* animator = unit->AC()->GetComponent<engine::Animator>();
      if (animator->PosePending()) ++run.pendingReads;
      engine::Animator::WritePoseAbove(*data.bulletStartPos);
      run.shotPoints.push_back(data.bulletStartPos->transform().position());
    }
    run.poses.emplace_back();
    Collect(*object, run.poses.back());
  }
  return run;
}

class UnseenPoseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Deserializer::Deserialize(SerializableSet::Load(AssetLocator::File(AssetLocator::SHEETS_FILE)));
  }
};

TEST_F(UnseenPoseTest, AShotLeavesFromThePointADrawnRigShows) {
  engine::LogCapture log;
  for (const int level : {0, 1, 6}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Recording drawn = Play(level, 0);
    const Recording unseen = Play(level, 1000);
    EXPECT_EQ(drawn.pendingReads, 0);
    EXPECT_GT(unseen.pendingReads, 200);
    ASSERT_EQ(unseen.shotPoints.size(), drawn.shotPoints.size());
    for (std::size_t i = 0; i < drawn.shotPoints.size(); ++i) {
      ASSERT_EQ(std::memcmp(&unseen.shotPoints[i], &drawn.shotPoints[i], sizeof(engine::Vector3)),
                0)
          << "read " << i;
    }
    // A read writes the whole rig, as a drawn frame would have left it.
    for (std::size_t frame = 0; frame < drawn.poses.size(); ++frame)
      ASSERT_EQ(unseen.poses[frame], drawn.poses[frame]) << "frame " << frame;
  }
}

TEST_F(UnseenPoseTest, ARigDrawnAgainShowsThePoseOfADrawnOne) {
  engine::LogCapture log;
  const Recording drawn = Play(2, 0);
  // Drawn again in the middle of a fade and after a stretch of unwritten steps.
  for (const int from : {8, 43, 150}) {
    SCOPED_TRACE("drawn from frame " + std::to_string(from));
    // Nothing reads the rig before: every step until then leaves its pose unwritten.
    const Recording late = Play(2, from, false);
    for (std::size_t frame = static_cast<std::size_t>(from); frame < drawn.poses.size(); ++frame)
      ASSERT_EQ(late.poses[frame], drawn.poses[frame]) << "frame " << frame;
  }
}

}  // namespace
