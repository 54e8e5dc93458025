// The tween phase of the frame: advancing, completing and killing tweens.
#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/time.h"
#include "engine/core/tween_manager.h"
#include "engine/core/world.h"

namespace engine {

// Moves tweens forward once per pass and retires those that end. Advance walks order_, adds the
// pass's delta to a tween's elapsed time and hands it to Apply, which writes the eased value or,
// for a sequence, recurses into its children. A finished tween goes through Complete and then
// Release, which only marks it dead and lists its slot in released_. Slots return to free_ in
// RecycleReleased, after order_ has been purged, so callbacks may kill tweens in the middle of a
// walk.
void TweenManager::Advance() {
  const std::uint64_t frame = World::Current().passCount();
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t slot = order_[i];
    TweenState& s = *slots_[slot];
    if (!s.alive || s.inSequence) continue;
    if (!TargetAlive(s)) {
      Release(slot);  // dies with its target, without completion
      continue;
    }
    // Counted in passes: a tween made in pass 10 first moves in pass 11.
    if (s.createdFrame >= frame) continue;  // the frame it was made in does not count
    s.elapsed += s.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!Apply(slot, s.elapsed) || !s.alive) continue;
    s.finished = true;
    Complete(s);
    if (s.alive) Release(slot);
  }
  // Children of a sequence leave the list too, since ApplySequence drives them from then on.
  std::erase_if(order_, [this](std::uint32_t slot) {
    const TweenState& s = *slots_[slot];
    return !s.alive || s.inSequence;
  });
  RecycleReleased();
}

// Slots are reused only here, once no callback of theirs can be running and order_ no longer
// names them.
void TweenManager::RecycleReleased() {
  for (std::uint32_t slot : released_) {
    TweenState& s = *slots_[slot];
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.onNumber = nullptr;
    s.onFloat = nullptr;
    free_.push_back(slot);
  }
  released_.clear();
}

bool TweenManager::Apply(std::uint32_t slot, double t) {
  TweenState& s = *slots_[slot];
  if (s.kind == TweenState::Kind::Sequence) return ApplySequence(s, t);
  if (s.kind == TweenState::Kind::Callback) return t >= 0;
  if (t < s.delay) return false;
  if (!s.begun) Begin(s);
  const double active = t - s.delay;
  // With delay 0.5, duration 2 and t 1.5, active is 1 and progress 0.5; a zero duration jumps
  // straight to 1 without dividing.
  const float progress =
      s.duration > 0 ? static_cast<float>(std::min(1.0, active / s.duration)) : 1;
  Write(s, EaseValue(s.ease, progress));
  if (s.onUpdate) Guarded("tween update", nullptr, s.onUpdate);
  return progress >= 1;
}

bool TweenManager::ApplySequence(TweenState& s, double t) {
  if (t < s.delay) return false;
  const double local = t - s.delay;
  bool allDone = true;
  // A callback may release this sequence, which clears children, so both the size and alive are
  // read again each round, and the entry is copied.
  for (std::size_t i = 0; i < s.children.size() && s.alive; ++i) {
    const TweenState::Child child = s.children[i];
    TweenState* c = ChildOf(child);
    if (!c || c->finished) continue;
    if (!TargetAlive(*c)) {
      c->finished = true;
      continue;
    }
    // With a sequence delay of 1 and a child at 2, t = 3.5 gives the child 0.5.
    const double childTime = local - child.at;
    if (childTime < 0 || !Apply(child.slot, childTime)) {
      allDone = false;
      continue;
    }
    c->finished = true;
    Complete(*c);
  }
  if (s.alive && s.onUpdate) Guarded("tween update", nullptr, s.onUpdate);
  // Time left after the last child still has to pass before the sequence counts as done.
  return allDone && local >= s.sequenceEnd;
}

void TweenManager::Complete(TweenState& s) {
  // Moved out first: the callback may kill this very tween.
  std::function<void()> callback = std::move(s.onComplete);
  s.onComplete = nullptr;
  if (callback) Guarded("tween completion", nullptr, callback);
}

void TweenManager::Kill(std::uint32_t slot, bool complete) {
  TweenState& s = *slots_[slot];
  if (!s.alive) return;
  if (complete && !s.finished) {
    // Set before any callback runs, so a nested completing Kill cannot complete it twice.
    s.finished = true;
    if (s.kind == TweenState::Kind::Sequence) {
      for (std::size_t i = 0; i < s.children.size(); ++i) {
        const TweenState* c = ChildOf(s.children[i]);
        if (!c || c->finished) continue;
        Kill(s.children[i].slot, true);
      }
    } else if (s.kind != TweenState::Kind::Callback && TargetAlive(s)) {
      if (!s.begun) Begin(s);
      Write(s, 1);
    }
    Complete(s);
  }
  Release(slot);
}

int TweenManager::KillAll(ObjectId target, bool complete) {
  int killed = 0;
  // Kill leaves order_ intact, so indexes hold; tweens that callbacks append are visited as well.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t slot = order_[i];
    const TweenState& s = *slots_[slot];
    if (s.alive && !s.inSequence && s.hasTarget && s.target == target) {
      Kill(slot, complete);
      ++killed;
    }
  }
  return killed;
}

void TweenManager::Release(std::uint32_t slot) {
  TweenState& s = *slots_[slot];
  if (!s.alive) return;
  // Cleared before the children are visited, so a slot enters released_ once per life.
  s.alive = false;
  for (const TweenState::Child& child : s.children) {
    if (ChildOf(child)) Release(child.slot);
  }
  s.children.clear();
  released_.push_back(slot);
}

void TweenManager::Clear() {
  for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) Release(slot);
  order_.clear();
  RecycleReleased();
}

}  // namespace engine
