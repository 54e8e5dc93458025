// A rig for the animator tests: an object "rig" with an Animator and an event recorder, a child
// "root" with a node "arm" under it, and clips made in code.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller_builder.h"
#include "tests/engine/world_fixture.h"

namespace engine::testing {

// Writes "<frame>:<event>" for every animation event its object receives.
class EventRecorder : public Component {
 public:
  explicit EventRecorder(std::vector<std::string>& journal) : journal_(journal) {}
  void OnAnimationEvent(const std::string& eventName) override {
    journal_.push_back(std::to_string(World::Current().frameCount()) + ":" + eventName);
  }

 private:
  std::vector<std::string>& journal_;
};

// Counts its calls into a shared tally, so tests see the hooks of every instance.
struct HookTally {
  int enters = 0, exits = 0, ticks = 0;
  float ticked = 0;
};
class CountingHook : public StateMachineBehaviour {
 public:
  explicit CountingHook(HookTally* tally) : tally_(tally) {}
  void OnStateEnter(Animator&) override { ++tally_->enters; }
  void OnStateUpdate(Animator&, float dt) override {
    ++tally_->ticks;
    tally_->ticked += dt;
  }
  void OnStateExit(Animator&) override { ++tally_->exits; }

 private:
  HookTally* tally_;
};

inline AnimationClipPtr MakeClip(const std::string& name, float length, bool loop,
                                 std::vector<AnimationEvent> events = {},
                                 std::vector<NodeTrack> tracks = {}) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  clip->events = std::move(events);
  clip->tracks = std::move(tracks);
  clip->Normalize();
  return clip;
}

// "arm" from x = from to x = to over the clip's length.
inline NodeTrack ArmSlide(float length, float from, float to) {
  return NodeTrack{"arm", {{0, {from, 0, 0}}, {length, {to, 0, 0}}}, {}, {}};
}

class AnimatorTest : public WorldTest {
 protected:
  AnimatorTest() {
    rig = GameObject::Create("rig");
    root = GameObject::Create("root", rig);
    arm = GameObject::Create("arm", root);
    animator = rig->AddComponent<Animator>();
    rig->AddComponent<EventRecorder>(events);
  }

  GameObject* rig;
  GameObject* root;
  GameObject* arm;
  Animator* animator;
  std::vector<std::string> events;
};

}  // namespace engine::testing
