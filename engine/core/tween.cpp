/*
 * Builds tweens and edits them through handles. Each factory has the world's tween manager create
 * a state, then fills in its end value, callback or colour target; the chained setters look the
 * state up again on each call and do nothing once it is dead. Sequence calls hand children to the
 * manager, which ties each to a start time on the sequence. Start values of transform and colour
 * tweens are not read here but when the tween begins.
 */
#include "engine/core/tween.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/tween_manager.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using Kind = TweenState::Kind;

TweenManager& Manager() {
  return World::Current().tweens();
}

Tween Make(Kind kind, const Object* target, float duration, const Vector4& to) {
  Tween t = Manager().Create(kind, target, duration);
  // The state was created just above, so Get finds it and the result needs no null check.
  Manager().Get(t)->to = to;
  return t;
}

Tween MakeRotation(Kind kind, Transform& target, const Quaternion& to, float duration) {
  Tween t = Manager().Create(kind, &target.gameObject(), duration);
  // Interpolation expects unit quaternions, and at the end of the tween this value is written to
  // the transform as it stands.
  Manager().Get(t)->toRotation = glm::normalize(to);
  return t;
}

}  // namespace

Tween Tween::Move(Transform& target, const Vector3& to, float duration) {
  // The game object is the target, not the transform, because the manager finds the transform
  // again through the object's id.
  return Make(Kind::Position, &target.gameObject(), duration, Vector4(to, 0));
}
Tween Tween::LocalMove(Transform& target, const Vector3& to, float duration) {
  return Make(Kind::LocalPosition, &target.gameObject(), duration, Vector4(to, 0));
}
Tween Tween::LocalMoveY(Transform& target, float to, float duration) {
  // Single values travel in x, which is where the manager looks for this kind.
  return Make(Kind::LocalHeight, &target.gameObject(), duration, Vector4(to, 0, 0, 0));
}
Tween Tween::Rotate(Transform& target, const Quaternion& to, float duration) {
  return MakeRotation(Kind::Rotation, target, to, duration);
}
Tween Tween::LocalRotate(Transform& target, const Quaternion& to, float duration) {
  return MakeRotation(Kind::LocalRotation, target, to, duration);
}
Tween Tween::Scale(Transform& target, const Vector3& to, float duration) {
  return Make(Kind::Scale, &target.gameObject(), duration, Vector4(to, 0));
}

// The owner's id decides how long the tween lives, while the raw colour pointer is what gets read
// and written. Both must belong to the same object, as Tint and Fade ensure, or the pointer could
// outlive the owner check.
Tween Tween::TintOf(Component& owner, ColorTarget& target, const Color& to, float duration) {
  Tween t = Make(Kind::Tint, &owner, duration, Vector4(to.r, to.g, to.b, to.a));
  Manager().Get(t)->color = &target;
  return t;
}

Tween Tween::FadeOf(Component& owner, ColorTarget& target, float alpha, float duration) {
  Tween t = Make(Kind::Alpha, &owner, duration, Vector4(alpha, 0, 0, 0));
  Manager().Get(t)->color = &target;
  return t;
}

Tween Tween::Number(Object& owner, std::int64_t from, std::int64_t to, float duration,
                    std::function<void(std::int64_t)> onValue) {
  Tween t = Manager().Create(Kind::Number, &owner, duration);
  TweenState* s = Manager().Get(t);
  // Both ends stay integers, so large amounts do not lose digits in the float vectors the other
  // kinds use.
  s->fromNumber = from;
  s->toNumber = to;
  s->onNumber = std::move(onValue);
  return t;
}

Tween Tween::Float(Object& owner, float from, float to, float duration,
                   std::function<void(float)> onValue) {
  Tween t = Make(Kind::Float, &owner, duration, Vector4(to, 0, 0, 0));
  TweenState* s = Manager().Get(t);
  // The caller supplies the start, so it is stored now; Begin leaves it alone for this kind.
  s->from.x = from;
  s->onFloat = std::move(onValue);
  return t;
}

Tween Tween::NewSequence(Object* owner) {
  Tween t = Manager().Create(Kind::Sequence, owner, 0);
  Manager().Get(t)->ease = Ease::Linear;
  return t;
}

int Tween::KillAll(const Object& target, bool complete) {
  return Manager().KillAll(target.instanceId(), complete);
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenState* s = Manager().Get(*this)) s->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // Set this before the tween joins a sequence: Adopt adds the delay into the sequence's end once,
  // at that moment.
  if (TweenState* s = Manager().Get(*this)) s->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetSpeedBased(bool speedBased) {
  // Adopt clears this flag, and the test keeps it cleared, since the sequence's end was worked out
  // from the child's duration in seconds.
  if (TweenState* s = Manager().Get(*this)) s->speedBased = speedBased && !s->inSequence;
  return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (TweenState* s = Manager().Get(*this)) s->ignoreTimeScale = ignore;
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenState* s = Manager().Get(*this)) s->onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenState* s = Manager().Get(*this)) s->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::Append(Tween child) {
  if (TweenState* s = Manager().Get(*this); s && s->kind == Kind::Sequence) {
    // Appending children of 1 and 2 seconds to an empty sequence starts them at 0 and 1 and moves
    // the end to 3.
    Manager().Adopt(*s, child, s->sequenceEnd);
  }
  return *this;
}
Tween& Tween::Insert(float atTime, Tween child) {
  if (TweenState* s = Manager().Get(*this); s && s->kind == Kind::Sequence) {
    Manager().Adopt(*s, child, atTime);
  }
  return *this;
}
Tween& Tween::AppendInterval(float seconds) {
  if (TweenState* s = Manager().Get(*this); s && s->kind == Kind::Sequence) {
    // Only the end moves, so the gap appears as a later start for the next appended child: an end
    // of 1 plus 0.5 starts it at 1.5.
    s->sequenceEnd += std::max(0.0f, seconds);
  }
  return *this;
}
Tween& Tween::AppendCallback(std::function<void()> callback) {
  TweenState* s = Manager().Get(*this);
  return s ? InsertCallback(s->sequenceEnd, std::move(callback)) : *this;
}
Tween& Tween::InsertCallback(float atTime, std::function<void()> callback) {
  TweenState* s = Manager().Get(*this);
  if (!s || s->kind != Kind::Sequence) return *this;
  // The callback is a child with no target and no length, so it moves the sequence's end only when
  // atTime lies beyond it.
  Tween call = Manager().Create(Kind::Callback, nullptr, 0);
  Manager().Get(call)->onComplete = std::move(callback);
  Manager().Adopt(*Manager().Get(*this), call, atTime);
  return *this;
}

void Tween::Kill(bool complete) {
  // The manager's Kill takes a bare slot, so the generation is checked here; a stale handle could
  // otherwise kill the tween that now uses the slot.
  if (Manager().Get(*this)) Manager().Kill(index_, complete);
}

bool Tween::IsActive() const {
  // Manager() goes through World::Current(), so it is used only once a current world is known to
  // exist.
  return World::HasCurrent() && Manager().Get(*this) != nullptr;
}

float Tween::Duration() const {
  const TweenState* s = Manager().Get(*this);
  if (!s) return 0;
  return s->delay + (s->kind == Kind::Sequence ? s->sequenceEnd : s->duration);
}

float Tween::Elapsed() const {
  const TweenState* s = Manager().Get(*this);
  return s ? static_cast<float>(s->elapsed) : 0;
}

WaitAwaiter Tween::WaitForCompletion() const {
  // The condition holds its own copy of the handle, since this Tween may be a temporary that is
  // gone while the task still waits.
  const Tween self = *this;
  return WaitWhile([self] { return self.IsActive(); });
}

}  // namespace engine
