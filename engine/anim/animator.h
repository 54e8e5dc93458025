// Plays an AnimatorController on its object: keeps the parameter values, the current state and its
// time, the cross-fade and the state hooks of this instance; each animation phase it takes the
// transitions that hold, delivers the clip events passed to every component of its object
// (Component::OnAnimationEvent) and writes the pose to the nodes under the child named "root".
// An object not active in the hierarchy is not animated and receives no events. While nobody draws
// the world (Presentation) the pose is kept unwritten, as the few numbers it is made from, until a
// node of the rig is read through WritePoseAbove or the world is drawn again: the nodes then hold
// what they would have held, to the bit.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_sampler.h"
#include "engine/anim/local_pose.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Animator : public Component {
 public:
  // Shared data; replacing it starts the new one afresh at its next step.
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;               // multiplies every state's speed
  bool useUnscaledTime = false;  // for displays that keep moving while the game is paused

  // Unknown names and parameters of another type are logged (a warning, once per name and call for
  // each animator: units set their stage every tick) and ignored; getters then read 0 / false.
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name);
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Quietly: for hooks that touch a parameter only where the controller has it.
  bool HasParameter(const std::string& name, AnimatorParameterType type);

  // Jumps straight to the state, without a transition or cross-fade: the current state's exit
  // hooks and the new one's enter hooks run inside this call. An unknown name is logged.
  void Play(const std::string& stateName);
  // Empty before the first step (or Play) and without a controller.
  std::string CurrentStateName() const;
  // Seconds the current state has played (scaled by the speeds).
  float CurrentStateTime() const { return stateElapsed_; }
  // Elapsed / length of the current state, counting loops; 0 for a state of length 0.
  float NormalizedTime() const;
  bool IsInTransition() const { return fading_; }

  // One animation step; the animation phase calls it for every active animator. Step(0) writes
  // the current pose at once (a tool that photographs a model right after Play) in a drawn world.
  void Step(float deltaTime);
  // Finds the nodes the clips name now, not in the first step: a unit made before its fight binds
  // as it is made. Does nothing once bound, or without a controller.
  void BindNow();
  // Writes the pose of the last step if it was left unwritten.
  void WritePendingPose();
  bool PosePending() const { return posePending_; }
  // Before game logic reads where a node under a rig is (a shot leaving a hand): writes the
  // pending pose of every animator on the node or above it.
  static void WritePoseAbove(GameObject& node);

  // Bracket an animation pass: inside it, animators playing the same clip at the same time read
  // one sampling of it.
  static void BeginSharedSampling();
  static void EndSharedSampling();

 protected:
  void Awake() override;

 private:
  struct Binding {
    Ref<GameObject> node;
    LocalPose rest;  // the node's pose when bound; written where no clip of the state has keys
  };
  struct StateContext {
    std::vector<std::unique_ptr<StateMachineBehaviour>> hooks;
    std::vector<int> trackToBinding;  // per track of the state's clip; -1 when not found
  };

  bool EnsureContext();
  void BindNodes();
  bool FirstTime(const char* call, const std::string& name);
  int ParameterIndex(const std::string& name, AnimatorParameterType type, const char* call);
  bool ConditionHolds(const AnimatorCondition& condition) const;
  // Takes the first transition that holds after the current state played from prevElapsed.
  bool TryTransitions(float prevElapsed);
  bool ExitTimePassed(const AnimatorTransition& t, float prevElapsed) const;
  void EnterState(int state);
  void ExitState(int state);
  void DeliverEvents(int state, float from, float to);
  void TickHooks(int state, float deltaTime);
  // What a step's pose is made from, besides the clips, the rest pose and fadePose_.
  struct PoseSource {
    int state = -1;
    float elapsed = 0;
    bool fading = false;
    float fadeTime = 0;
    float fadeDuration = 0;
  };
  PoseSource Now() const { return {current_, stateElapsed_, fading_, fadeTime_, fadeDuration_}; }
  void WritePose(const PoseSource& source);
  const std::vector<TrackSample>& Sample(const AnimationClipPtr& clip, float t);
  bool Alive() const;

  const AnimatorController* bound_ = nullptr;  // the controller the context below was made for
  std::shared_ptr<const AnimatorController> keepAlive_;
  std::vector<float> values_;  // per parameter; triggers and bools as 0 / 1
  std::vector<StateContext> states_;
  std::vector<Binding> bindings_;
  bool nodesBound_ = false;
  bool loggedNoRoot_ = false;
  std::set<std::string> warned_;
  int current_ = -1;
  float stateElapsed_ = 0;  // clip seconds of the current state
  // A cross-fade blends from the pose shown when the transition was taken to the new state's.
  bool fading_ = false;
  float fadeTime_ = 0;
  float fadeDuration_ = 0;
  std::vector<LocalPose> fadePose_;
  std::vector<LocalPose> shown_;  // the pose last written, per binding
  // The last step's pose, not written yet (the world is not drawn).
  bool posePending_ = false;
  PoseSource pending_;
  std::vector<LocalPose> scratchPose_;
  std::vector<TrackSample> samples_;  // scratch
};

}  // namespace engine
