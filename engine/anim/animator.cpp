#include "engine/anim/animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/anim/animation_system.h"
#include "engine/core/guard.h"
#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// std::lround, without a call into the maths library where the result is plain: below 2^23 the
// sum of the value and a half is exact in a double, and cutting it towards zero rounds halves away
// from zero as lround does. Conditions on integers test this several times a step per rig.
long RoundToLong(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return std::lround(v);
  const double d = v;
  return static_cast<long>(d < 0 ? d - 0.5 : d + 0.5);
}

// Elapsed times are sums of float frame steps: ten steps of 0.1 may come to a hair under 1.
constexpr float TIME_TOLERANCE = 1e-5f;

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// The names the clips ask for, and a cheap first look at a node's name (its length and first
// letter) that spares most of a rig's mesh nodes the lookup.
struct WantedNodes {
  std::unordered_map<std::string_view, GameObject*> byName;
  std::size_t missing = 0;
  std::uint64_t lengths = 0;  // bit n: a name of length n (the last bit: any longer one)
  std::array<bool, 256> firsts{};

  void Want(std::string_view name) {
    if (!byName.emplace(name, nullptr).second) return;
    ++missing;
    lengths |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
    if (!name.empty()) firsts[static_cast<unsigned char>(name.front())] = true;
  }
  bool MayBe(const std::string& name) const {
    if (!(lengths >> std::min<std::size_t>(name.size(), 63) & 1)) return false;
    return name.empty() || firsts[static_cast<unsigned char>(name.front())];
  }
};

// Fills in the nodes the clips name, the first in depth-first order taking a shared name; only
// those names are looked up, not every node of a rig of hundreds.
void FindNodes(GameObject& node, WantedNodes& wanted) {
  if (wanted.missing == 0) return;
  if (wanted.MayBe(node.name())) {
    const auto it = wanted.byName.find(node.name());
    if (it != wanted.byName.end() && !it->second) {
      it->second = &node;
      --wanted.missing;
    }
  }
  for (GameObject* child : node.children()) FindNodes(*child, wanted);
}

// Within one animation pass, rigs that play the same clip at the same time share one sampling:
// the units of a side set off together and keep step in the same states.
struct SharedSamples {
  struct Entry {
    AnimationClipPtr clip;  // held for the pass, so no other clip can take its address
    float time = 0;
    std::vector<TrackSample> samples;
  };
  bool open = false;
  std::vector<Entry> entries;  // the first `used` are this pass's
  std::size_t used = 0;
};

constexpr std::size_t MAX_SHARED_SAMPLES = 64;

SharedSamples& Shared() {
  static SharedSamples shared;
  return shared;
}

bool SameTime(float a, float b) {
  return std::memcmp(&a, &b, sizeof(float)) == 0;
}

}  // namespace

void Animator::BeginSharedSampling() {
  SharedSamples& shared = Shared();
  shared.open = true;
  shared.used = 0;
}

void Animator::EndSharedSampling() {
  SharedSamples& shared = Shared();
  shared.open = false;
  for (std::size_t i = 0; i < shared.used; ++i) shared.entries[i].clip.reset();
  shared.used = 0;
}

const std::vector<TrackSample>& Animator::Sample(const AnimationClipPtr& clip, float t) {
  SharedSamples& shared = Shared();
  if (!shared.open) {
    ClipSampler::SampleClip(*clip, t, samples_);
    return samples_;
  }
  for (std::size_t i = 0; i < shared.used; ++i) {
    const SharedSamples::Entry& e = shared.entries[i];
    if (e.clip == clip && SameTime(e.time, t)) return e.samples;
  }
  if (shared.used == MAX_SHARED_SAMPLES) {
    ClipSampler::SampleClip(*clip, t, samples_);
    return samples_;
  }
  if (shared.used == shared.entries.size()) shared.entries.emplace_back();
  SharedSamples::Entry& e = shared.entries[shared.used++];
  e.clip = clip;
  e.time = t;
  ClipSampler::SampleClip(*clip, t, e.samples);
  return e.samples;
}

void Animator::Awake() {
  AnimationSystem::Register(World::Current(), *this);
}

bool Animator::Alive() const {
  return gameObject().activeInHierarchy() && !gameObject().isDestroying();
}

bool Animator::EnsureContext() {
  if (controller.get() == bound_ && bound_) return true;
  // The nodes keep the old controller's last pose, and the new one's rest is read from them.
  WritePendingPose();
  if (bound_ && current_ >= 0) ExitState(current_);
  keepAlive_ = controller;
  bound_ = controller.get();
  values_.clear();
  states_.clear();
  bindings_.clear();
  shown_.clear();
  nodesBound_ = false;
  current_ = -1;
  stateElapsed_ = 0;
  fading_ = false;
  if (!bound_) return false;
  for (const AnimatorParameter& p : bound_->parameters) values_.push_back(p.defaultValue);
  states_.resize(bound_->states.size());
  for (std::size_t i = 0; i < bound_->states.size(); ++i) {
    for (const StateMachineBehaviourFactory& make : bound_->states[i].behaviours) {
      std::unique_ptr<StateMachineBehaviour> hook;
      Guarded("state hook creation", this, [&] { hook = make(); });
      if (hook) states_[i].hooks.push_back(std::move(hook));
    }
  }
  return true;
}

void Animator::BindNodes() {
  GameObject* root = gameObject().FindChild("root");
  if (!root) {
    if (!loggedNoRoot_) {
      Log::Warning("Animator on \"{}\": no child named \"root\"; its poses are not written",
                   gameObject().name());
      loggedNoRoot_ = true;
    }
    return;
  }
  WantedNodes wanted;
  for (const AnimatorState& state : bound_->states) {
    if (!state.clip) continue;
    for (const NodeTrack& track : state.clip->tracks) wanted.Want(track.node);
  }
  FindNodes(*root, wanted);
  const auto& byName = wanted.byName;
  std::map<GameObject*, int> bindingOf;
  std::set<std::string> reported;
  for (std::size_t s = 0; s < bound_->states.size(); ++s) {
    const AnimatorState& state = bound_->states[s];
    std::vector<int>& map = states_[s].trackToBinding;
    map.assign(state.clip ? state.clip->tracks.size() : 0, -1);
    for (std::size_t t = 0; t < map.size(); ++t) {
      const std::string& node = state.clip->tracks[t].node;
      const auto found = byName.find(node);
      if (found == byName.end() || !found->second) {
        if (reported.insert(state.clip->name + "/" + node).second) {
          Log::Error("Animator on \"{}\": node \"{}\" of clip \"{}\" not found under \"root\"",
                     gameObject().name(), node, state.clip->name);
        }
        continue;
      }
      auto [it, added] = bindingOf.emplace(found->second, static_cast<int>(bindings_.size()));
      if (added) {
        const Transform& tr = found->second->transform();
        bindings_.push_back({Ref<GameObject>(found->second),
                             {tr.localPosition(), tr.localRotation(), tr.localScale()}});
      }
      map[t] = it->second;
    }
  }
  shown_.clear();
  for (const Binding& b : bindings_) shown_.push_back(b.rest);
  nodesBound_ = true;
}

void Animator::BindNow() {
  if (EnsureContext() && !bound_->states.empty() && !nodesBound_) BindNodes();
}

bool Animator::FirstTime(const char* call, const std::string& name) {
  return warned_.insert(std::string(call) + "\n" + name).second;
}

int Animator::ParameterIndex(const std::string& name, AnimatorParameterType type,
                             const char* call) {
  if (!EnsureContext()) {
    if (FirstTime(call, name))
      Log::Warning("Animator on \"{}\": {}(\"{}\") without a controller", gameObject().name(), call,
                   name);
    return -1;
  }
  const int i = bound_->FindParameter(name);
  if (i < 0) {
    if (FirstTime(call, name))
      Log::Warning("Animator on \"{}\": {}(\"{}\"): controller \"{}\" has no such parameter",
                   gameObject().name(), call, name, bound_->name);
    return -1;
  }
  if (bound_->parameters[i].type != type) {
    if (FirstTime(call, name))
      Log::Warning("Animator on \"{}\": {}(\"{}\"): the parameter is a {}", gameObject().name(),
                   call, name, TypeName(bound_->parameters[i].type));
    return -1;
  }
  return i;
}

void Animator::SetInteger(const std::string& name, int value) {
  const int i = ParameterIndex(name, AnimatorParameterType::Int, "SetInteger");
  if (i >= 0) values_[i] = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) {
  const int i = ParameterIndex(name, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? static_cast<int>(std::lround(values_[i])) : 0;
}
void Animator::SetBool(const std::string& name, bool value) {
  const int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool");
  if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) {
  const int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && values_[i] != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  const int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat");
  if (i >= 0) values_[i] = std::isfinite(value) ? value : 0.0f;
}
float Animator::GetFloat(const std::string& name) {
  const int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? values_[i] : 0.0f;
}
void Animator::SetTrigger(const std::string& name) {
  const int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger");
  if (i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  const int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger");
  if (i >= 0) values_[i] = 0;
}

bool Animator::HasParameter(const std::string& name, AnimatorParameterType type) {
  if (!EnsureContext()) return false;
  const int i = bound_->FindParameter(name);
  return i >= 0 && bound_->parameters[i].type == type;
}

void Animator::Play(const std::string& stateName) {
  if (!EnsureContext()) {
    if (FirstTime("Play", stateName))
      Log::Warning("Animator on \"{}\": Play(\"{}\") without a controller", gameObject().name(),
                   stateName);
    return;
  }
  const int state = bound_->FindState(stateName);
  if (state < 0) {
    if (FirstTime("Play", stateName))
      Log::Warning("Animator on \"{}\": Play(\"{}\"): controller \"{}\" has no such state",
                   gameObject().name(), stateName, bound_->name);
    return;
  }
  if (current_ >= 0) ExitState(current_);
  fading_ = false;
  EnterState(state);
}

std::string Animator::CurrentStateName() const {
  // A controller swapped in and not stepped yet has no current state.
  if (!bound_ || bound_ != controller.get() || current_ < 0) return {};
  return bound_->states[current_].name;
}

float Animator::NormalizedTime() const {
  if (!bound_ || current_ < 0) return 0;
  const float length = bound_->states[current_].Length();
  return length > 0 ? stateElapsed_ / length : 0.0f;
}

void Animator::EnterState(int state) {
  current_ = state;
  stateElapsed_ = 0;
  for (auto& hook : states_[state].hooks) {
    Guarded("OnStateEnter", this, [&] { hook->OnStateEnter(*this); });
  }
}

void Animator::ExitState(int state) {
  for (auto& hook : states_[state].hooks) {
    Guarded("OnStateExit", this, [&] { hook->OnStateExit(*this); });
  }
}

void Animator::TickHooks(int state, float deltaTime) {
  for (auto& hook : states_[state].hooks) {
    Guarded("OnStateUpdate", this, [&] { hook->OnStateUpdate(*this, deltaTime); });
  }
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
  if (c.parameter < 0 || c.parameter >= static_cast<int>(values_.size())) return false;
  const float v = values_[c.parameter];
  switch (c.mode) {
    case AnimatorConditionMode::If:
      return v != 0;
    case AnimatorConditionMode::IfNot:
      return v == 0;
    case AnimatorConditionMode::Greater:
      return v > c.threshold;
    case AnimatorConditionMode::Less:
      return v < c.threshold;
    case AnimatorConditionMode::Equals:
      return RoundToLong(v) == RoundToLong(c.threshold);
    case AnimatorConditionMode::NotEqual:
      return RoundToLong(v) != RoundToLong(c.threshold);
  }
  return false;
}

bool Animator::ExitTimePassed(const AnimatorTransition& t, float prevElapsed) const {
  if (!t.exitTime) return true;
  const AnimatorState& state = bound_->states[current_];
  const float length = state.Length();
  if (length <= 0) return stateElapsed_ > 0 || *t.exitTime <= 0;
  const float now = stateElapsed_ / length;
  const float exit = *t.exitTime;
  if (!state.Loops() || exit >= 1) return now + TIME_TOLERANCE >= exit;
  // Below 1 on a looping state the exit point comes round once a cycle: the condition has to
  // hold on a step that passes it.
  const float before = prevElapsed / length;
  const float cycle = std::floor(now - exit);
  const float crossing = cycle + exit;
  return crossing >= before && crossing <= now;
}

bool Animator::TryTransitions(float prevElapsed) {
  for (const AnimatorTransition& t : bound_->transitions) {
    const bool any = t.from == AnimatorTransition::ANY_STATE;
    if (!any && t.from != current_) continue;
    if (any && t.to == current_ && !t.canTransitionToSelf) continue;
    bool holds = true;
    for (const AnimatorCondition& c : t.conditions) holds = holds && ConditionHolds(c);
    if (!holds || !ExitTimePassed(t, prevElapsed)) continue;
    for (const AnimatorCondition& c : t.conditions) {
      if (c.parameter >= 0 &&
          bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
        values_[c.parameter] = 0;  // a trigger is spent by the transition it fires
    }
    ExitState(current_);
    if (t.duration > 0 && nodesBound_) {
      // The fade starts from the pose shown, which must be there to be taken.
      WritePendingPose();
      fading_ = true;
      fadeTime_ = 0;
      fadeDuration_ = t.duration;
      fadePose_ = shown_;
    } else {
      fading_ = false;
    }
    EnterState(t.to);
    return true;
  }
  return false;
}

void Animator::DeliverEvents(int state, float from, float to) {
  const AnimatorState& s = bound_->states[state];
  if (!s.clip) return;
  // Copied: a handler may replace the controller, and with it the clip this walks.
  const AnimationClipPtr clip = s.clip;
  ClipSampler::ForEachEvent(*clip, s.Loops(), from, to, [&](const AnimationEvent& e) {
    // By index: a handler may add components to the object.
    const auto& components = gameObject().components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (!Alive()) return;  // a handler hid or destroyed the object: the rest is dropped
      Component* c = components[i].get();
      Guarded("OnAnimationEvent", c, [&] { c->OnAnimationEvent(e.name); });
    }
  });
}

void Animator::Step(float deltaTime) {
  if (!EnsureContext() || bound_->states.empty() || !Alive()) return;
  if (!nodesBound_) BindNodes();
  if (current_ < 0)
    EnterState(std::clamp(bound_->defaultState, 0, static_cast<int>(bound_->states.size()) - 1));
  const float step = std::isfinite(deltaTime * speed) ? deltaTime * speed : 0.0f;
  const int state = current_;
  const float stateStep = step * bound_->states[state].speed;
  const float prevElapsed = stateElapsed_;
  stateElapsed_ += stateStep;
  if (stateStep > 0) DeliverEvents(state, prevElapsed, stateElapsed_);
  // A handler may have swapped the controller or hidden the object.
  if (bound_ != controller.get() || !Alive() || current_ != state) return;
  if (fading_) {
    fadeTime_ += step;
    if (fadeTime_ + TIME_TOLERANCE >= fadeDuration_) fading_ = false;
  }
  TryTransitions(prevElapsed);
  TickHooks(current_, step);
  // A hook may have swapped the controller: its pose waits for its own first step.
  if (bound_ != controller.get()) return;
  if (Presentation::Drawn()) {
    posePending_ = false;
    WritePose(Now());
  } else if (nodesBound_ && current_ >= 0) {
    pending_ = Now();
    posePending_ = true;
  }
}

void Animator::WritePendingPose() {
  if (!posePending_) return;
  posePending_ = false;
  WritePose(pending_);
}

void Animator::WritePoseAbove(GameObject& node) {
  for (GameObject* at = &node; at; at = at->parent()) {
    for (const auto& c : at->components()) {
      if (auto* animator = dynamic_cast<Animator*>(c.get())) animator->WritePendingPose();
    }
  }
}

void Animator::WritePose(const PoseSource& source) {
  // Pending, the pose may be of the controller being replaced (EnsureContext writes it first).
  if (!nodesBound_ || !bound_ || source.state < 0) return;
  const AnimatorState& state = bound_->states[source.state];
  std::vector<LocalPose>& pose = scratchPose_;
  pose.clear();
  for (const Binding& b : bindings_) pose.push_back(b.rest);
  if (state.clip) {
    const float t = ClipSampler::ClipTime(*state.clip, source.elapsed, state.Loops());
    const std::vector<TrackSample>& samples = Sample(state.clip, t);
    const std::vector<int>& map = states_[source.state].trackToBinding;
    for (std::size_t i = 0; i < samples.size() && i < map.size(); ++i) {
      if (map[i] < 0) continue;
      LocalPose& p = pose[map[i]];
      const TrackSample& s = samples[i];
      if (s.hasPosition) p.position = s.position;
      if (s.hasRotation) p.rotation = s.rotation;
      if (s.hasScale) p.scale = s.scale;
    }
  }
  if (source.fading && fadePose_.size() == pose.size()) {
    const float w = source.fadeDuration > 0 ? source.fadeTime / source.fadeDuration : 1.0f;
    for (std::size_t i = 0; i < pose.size(); ++i)
      pose[i] = LocalPose::Blend(fadePose_[i], pose[i], w);
  }
  for (std::size_t i = 0; i < pose.size(); ++i) {
    GameObject* node = bindings_[i].node.Get();
    if (!node) continue;
    node->transform().SetLocalPosition(pose[i].position);
    node->transform().SetLocalRotation(pose[i].rotation);
    node->transform().SetLocalScale(pose[i].scale);
  }
  shown_.swap(pose);
}

}  // namespace engine
