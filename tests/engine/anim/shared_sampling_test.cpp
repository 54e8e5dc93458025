// Rigs that play the same clip at the same time share one sampling in an animation pass; each
// rig must still get the pose of its own clip at its own time.
#include <memory>
#include <vector>

#include "tests/engine/anim/anim_fixture.h"

namespace engine::testing {
namespace {

using SharedSamplingTest = WorldTest;

AnimatorControllerPtr Playing(const AnimationClipPtr& clip) {
  AnimatorControllerBuilder builder("one");
  builder.AddState("s", clip);
  return builder.Build();
}

TEST_F(SharedSamplingTest, EachRigGetsItsOwnClipAtItsOwnTime) {
  const AnimationClipPtr slide = MakeClip("slide", 2, true, {}, {ArmSlide(2, 0, 2)});
  const AnimationClipPtr other = MakeClip("other", 2, true, {}, {ArmSlide(2, 10, 14)});
  struct Rig {
    AnimationClipPtr clip;
    float speed;
    GameObject* arm = nullptr;
    Animator* animator = nullptr;
  } rigs[] = {{slide, 1}, {slide, 1}, {slide, 0.5f}, {other, 1}, {other, 0.5f}};
  for (Rig& r : rigs) {
    GameObject* object = GameObject::Create("rig");
    r.arm = GameObject::Create("arm", GameObject::Create("root", object));
    r.animator = object->AddComponent<Animator>();
    r.animator->controller = Playing(r.clip);
    r.animator->speed = r.speed;
  }
  for (int frame = 1; frame <= 6; ++frame) {
    Frames(1, 0.05);
    for (const Rig& r : rigs) {
      const float t = ClipSampler::ClipTime(*r.clip, r.animator->CurrentStateTime(), true);
      const Vector3 expected = ClipSampler::SampleTrack(r.clip->tracks[0], t).position;
      EXPECT_EQ(r.arm->transform().localPosition(), expected)
          << r.clip->name << " at speed " << r.speed << ", frame " << frame;
    }
  }
}

}  // namespace
}  // namespace engine::testing
