/*
 * Loads animator controllers from JSON and plays them on real animators. The fixture registers a
 * state hook type and fills a clip library, both of which must be in place before a controller
 * that names them is read. One test follows a valid file from parsing through transitions, hooks
 * and events; the other checks that mistakes are logged with their place while the rest of the
 * controller still works.
 */
#include "engine/anim/animator_controller_loader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/anim/anim_fixture.h"

namespace engine::testing {
namespace {

// Writes how long its own instance has been ticking into the float parameter named in the file.
class OwnClock : public StateMachineBehaviour {
 public:
  // The elapsed time lives in the instance and is written to the animator on each tick, so two
  // animators sharing one hook would show each other's time in their parameters.
  explicit OwnClock(std::string parameter) : parameter_(std::move(parameter)) {}
  void OnStateUpdate(Animator& animator, float dt) override {
    elapsed_ += dt;
    animator.SetFloat(parameter_, elapsed_);
  }

 private:
  std::string parameter_;
  float elapsed_ = 0;
};

class AnimatorControllerLoaderTest : public AnimatorTest {
 protected:
  AnimatorControllerLoaderTest() {
    // Works in two stages: the outer function reads the fields once, at load, and the factory it
    // returns makes a new hook on each call. The parameter name is captured by value because the
    // factory outlives the JSON it came from. A missing "parameter" makes at() throw, which the
    // loader reports as bad fields.
    AnimatorControllerLoader::RegisterBehaviour("OwnClock", [](const nlohmann::json& fields) {
      const std::string parameter = fields.at("parameter").get<std::string>();
      return StateMachineBehaviourFactory(
          [parameter] { return std::unique_ptr<StateMachineBehaviour>(new OwnClock(parameter)); });
    });
    clips.LoadText(R"({"clips": [
      {"name": "idle", "length": 1, "loop": true},
      {"name": "hit", "length": 0.5, "events": [{"time": 0.2, "name": "OnAttack"}]}]})",
                   "clips.json");
  }

  // The file name is only a label for log messages; nothing is read from disk.
  AnimatorControllerPtr Load(const char* text) {
    return AnimatorControllerLoader::FromJson(nlohmann::json::parse(text), clips,
                                              "hero.controller.json");
  }

  AnimationClipLibrary clips;
};

TEST_F(AnimatorControllerLoaderTest, ReadsStatesTransitionsAndHooksMadePerAnimator) {
  const AnimatorControllerPtr controller = Load(R"({
    "name": "hero",
    "parameters": [{"name": "stage", "type": "int"}, {"name": "clock", "type": "float"},
                   {"name": "angry", "type": "bool", "default": true}],
    "defaultState": "Idle",
    "states": [{"name": "Attack", "clip": "hit", "speed": 2},
               {"name": "Idle", "clip": "idle",
                "behaviours": [{"type": "OwnClock", "parameter": "clock"}]}],
    "transitions": [{"from": "*", "to": "Attack", "duration": 0,
                     "conditions": [{"parameter": "stage", "mode": "equals", "threshold": 2}]},
                    {"from": "Attack", "to": "Idle", "exitTime": 1}]
  })");
  ASSERT_TRUE(controller);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Both animators share one controller, so any state kept in it instead of in the animator would
  // show up in the clocks below.
  animator->controller = controller;
  GameObject* other = GameObject::Create("other");
  auto* second = other->AddComponent<Animator>();
  second->controller = controller;

  Frames(3);
  // Idle comes second in the list, so starting there proves that "defaultState" was followed.
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_TRUE(animator->GetBool("angry"));
  second->Play("Attack");  // its own clock stops while the first one's runs on
  Frames(2);
  // Steps last 0.1 s: the first clock ran for all five, the second for the three before Play. Two
  // steps of Attack at speed 2 reach 0.4 of its 0.5 s, so the second animator has not yet returned
  // to Idle.
  EXPECT_NEAR(animator->GetFloat("clock"), 0.5f, 1e-4);
  EXPECT_NEAR(second->GetFloat("clock"), 0.3f, 1e-4);

  animator->SetInteger("stage", 2);
  Frames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Attack");
  // At speed 2 a step plays 0.2 s: the event at 0.2 falls in the second, the end in the third.
  Frames(3);
  // The Attack played by the second animator leaves no entry, because the recorder sits on the rig
  // alone.
  EXPECT_EQ(events, std::vector<std::string>{"8:OnAttack"});
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorControllerLoaderTest, MissingPartsAreLoggedWithWhereTheyAreWanted) {
  const AnimatorControllerPtr controller = Load(R"({
    "name": "broken",
    "parameters": [{"name": "x", "type": "vector"}],
    "states": [{"name": "Idle", "clip": "nope", "behaviours": [{"type": "Unknown"},
                                                              {"type": "OwnClock"}]},
               {"clip": "idle"}],
    "transitions": [{"from": "Idle", "to": "Ghost"},
                    {"to": "Idle", "conditions": [{"parameter": "x", "mode": "between"}]}]
  })");
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->states.size(), 1u);
  EXPECT_TRUE(
      log.Contains("Clip \"nope\" missing (wanted by animator controller "
                   "hero.controller.json \"broken\" state \"Idle\")"));
  EXPECT_TRUE(log.Contains("\"type\" of int, bool, float or trigger; \"x\" left out"));
  EXPECT_TRUE(log.Contains("state hook type \"Unknown\" is not known"));
  EXPECT_TRUE(log.Contains("state hook \"OwnClock\" has bad fields"));
  EXPECT_TRUE(log.Contains("a state without a \"name\" left out"));
  EXPECT_TRUE(log.Contains("\"Idle\" -> \"Ghost\" names a missing state"));
  EXPECT_TRUE(log.Contains("condition mode \"between\" is not known"));
  animator->controller = controller;
  Frames(3);
  // With no "defaultState" the one remaining state is used, and it runs although its clip was not
  // found.
  EXPECT_EQ(animator->CurrentStateName(), "Idle");

  EXPECT_FALSE(AnimatorControllerLoader::LoadFile("/nonexistent/x.controller.json", clips));
  EXPECT_TRUE(log.Contains("/nonexistent/x.controller.json cannot be read"));
}

}  // namespace
}  // namespace engine::testing
