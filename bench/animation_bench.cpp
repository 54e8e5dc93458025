// The cost of one frame of animation in a full battle: 40 hero rigs, each a skeleton of the hero
// models' size playing its stage's clip (sampled, cross-faded on stage changes, written to the
// transforms), with an event receiver on every rig.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/hero_animator.h"
#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace {

const char* const BONES[] = {"hips",      "spine",      "chest",     "head",    "upperArm.L",
                             "foreArm.L", "upperArm.R", "foreArm.R", "thigh.L", "shin.L",
                             "thigh.R",   "shin.R",     "hand.L",    "hand.R"};

engine::AnimationClipPtr SwingClip(const std::string& name, float length, const char* event) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = true;
  for (const char* bone : BONES) {
    engine::NodeTrack track;
    track.node = bone;
    for (int k = 0; k <= 4; ++k) {
      const float t = length * static_cast<float>(k) / 4;
      track.rotation.push_back({t, engine::Transform::Euler({20.0f * (k % 2), 5.0f * k, 0})});
    }
    track.position.push_back({0, {0, 0.1f, 0}});
    track.position.push_back({length, {0, 0.12f, 0}});
    clip->tracks.push_back(std::move(track));
  }
  if (event) clip->events.push_back({length * 0.5f, event});
  clip->Normalize();
  return clip;
}

struct Receiver : engine::Component {
  void OnAnimationEvent(const std::string&) override { ++events; }
  int events = 0;
};

void BM_AnimationBattleFrame(benchmark::State& state) {
  engine::World world;
  HeroAnimator::ClipSet clips;
  clips.idle = SwingClip("idle", 1.6f, nullptr);
  clips.move = SwingClip("move", 0.7f, nullptr);
  clips.attack = SwingClip("attack", 0.8f, "OnAttack");
  clips.skill = SwingClip("skill", 1.0f, "OnSkill");
  clips.victory = SwingClip("victory", 1.0f, nullptr);
  clips.die = SwingClip("die", 1.2f, nullptr);
  const auto controller = HeroAnimator::MakeController(clips);
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < 40; ++i) {
    engine::GameObject* rig = engine::GameObject::Create("rig");
    engine::GameObject* parent = engine::GameObject::Create("root", rig);
    for (const char* bone : BONES) parent = engine::GameObject::Create(bone, parent);
    auto* animator = rig->AddComponent<engine::Animator>();
    animator->controller = controller;
    rig->AddComponent<Receiver>();
    animators.push_back(animator);
  }
  int frame = 0;
  for (auto _ : state) {
    // Every 30 frames a few rigs change stage, so cross-fades are part of the mix.
    if (frame % 30 == 0) {
      for (std::size_t i = static_cast<std::size_t>(frame / 30 % 4); i < animators.size(); i += 4) {
        animators[i]->SetInteger("stage", 1 + (frame / 30) % 3);
      }
    }
    world.Frame(1.0 / 60.0);
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(animators.size()));
}
BENCHMARK(BM_AnimationBattleFrame);

}  // namespace
