// Tweens: a value driven from its start to an end over a duration by an easing curve, advanced once
// per frame after the frame tasks. A Tween is a handle (slot + generation) that may outlive what it
// names. A tween dies with its target; values are exact functions of the time elapsed since the
// frame after it was created (its start value is read when its delay is over).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>

#include "engine/core/color_target.h"
#include "engine/core/ease.h"
#include "engine/core/math.h"
#include "engine/core/task.h"

namespace engine {

class Component;
class Object;
class Transform;

class Tween {
 public:
  Tween() = default;

  // World position, local position, local height (local y), world and local rotation (the shortest
  // way), local scale.
  static Tween Move(Transform& target, const Vector3& to, float duration);
  static Tween LocalMove(Transform& target, const Vector3& to, float duration);
  static Tween LocalMoveY(Transform& target, float to, float duration);
  static Tween Rotate(Transform& target, const Quaternion& to, float duration);
  static Tween LocalRotate(Transform& target, const Quaternion& to, float duration);
  static Tween Scale(Transform& target, const Vector3& to, float duration);

  template <typename T>
  requires std::derived_from<T, Component> && std::derived_from<T, ColorTarget>
  static Tween Tint(T& target, const Color& to, float duration) {
    return TintOf(target, target, to, duration);
  }
  template <typename T>
  requires std::derived_from<T, Component> && std::derived_from<T, ColorTarget>
  static Tween Fade(T& target, float alpha, float duration) {
    return FadeOf(target, target, alpha, duration);
  }

  // A 64-bit number from `from` to `to`, rounded to the nearest integer, handed to onValue each
  // frame; dies with owner.
  static Tween Number(Object& owner, std::int64_t from, std::int64_t to, float duration,
                      std::function<void(std::int64_t)> onValue);
  static Tween Float(Object& owner, float from, float to, float duration,
                     std::function<void(float)> onValue);

  // An empty sequence; dies with owner when one is given.
  static Tween NewSequence(Object* owner = nullptr);

  // Kills every tween whose target or owner is that object (a transform's object included).
  static int KillAll(const Object& target, bool complete = false);

  // Settings, meant right after creation.
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // The duration given at creation is read as units per second.
  Tween& SetSpeedBased(bool speedBased = true);
  Tween& SetIgnoreTimeScale(bool ignore = true);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);

  // Sequences: a child joins at the sequence's current end, or at a time, and from then on is
  // driven by the sequence only.
  Tween& Append(Tween child);
  Tween& Insert(float atTime, Tween child);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> callback);
  Tween& InsertCallback(float atTime, std::function<void()> callback);

  // With complete, the tween first jumps to its end and runs its completion callback.
  void Kill(bool complete = false);
  bool IsActive() const;
  // Delay plus duration (for a sequence: the end of its last child).
  float Duration() const;
  float Elapsed() const;

  // For a frame task: resumes once the tween has completed or been killed.
  WaitAwaiter WaitForCompletion() const;

  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

 private:
  friend class TweenManager;
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  static Tween TintOf(Component& owner, ColorTarget& target, const Color& to, float duration);
  static Tween FadeOf(Component& owner, ColorTarget& target, float alpha, float duration);

  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
