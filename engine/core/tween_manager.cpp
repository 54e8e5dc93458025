/*
 * Keeps tween states in reusable slots, moves tweens into sequences, and reads and writes the
 * values they drive. A handle is valid while its slot is alive and carries the same generation, so
 * reusing a slot leaves old handles dead. Adoption takes a child off the top-level list and
 * records it in the sequence instead. For transform and colour tweens Begin must run before Write,
 * because it fixes the start value; it also turns a speed into a duration.
 */
#include "engine/core/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// The target must be a living game object: the lookup's result is cast and used directly.
Transform& TransformOf(const TweenState& s) {
  return static_cast<GameObject*>(Object::Find(s.target))->transform();
}

Vector4 ColorToVector(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
Color VectorToColor(const Vector4& v) {
  return {v.x, v.y, v.z, v.w};
}

// The distance a speed-based tween covers, in the units its speed is given in.
float Distance(const TweenState& s) {
  using Kind = TweenState::Kind;
  switch (s.kind) {
    case Kind::Rotation:
    case Kind::LocalRotation: {
      // q and -q are the same rotation, so abs picks the shorter way. A quarter turn has a dot of
      // about 0.707, whose acos is 45 degrees, doubled to 90. The min keeps rounding from taking
      // acos out of its range.
      const float d = std::abs(glm::dot(s.fromRotation, s.toRotation));
      return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
    }
    case Kind::Number:
      return static_cast<float>(
          std::abs(static_cast<double>(s.toNumber) - static_cast<double>(s.fromNumber)));
    case Kind::LocalHeight:
    case Kind::Alpha:
    case Kind::Float:
      return std::abs(s.to.x - s.from.x);
    default:
      // Positions and scales hold 0 in w at both ends, so this is their plain 3D distance; a tint
      // is measured over all four channels.
      return glm::length(s.to - s.from);
  }
}

float TotalOf(const TweenState& s) {
  return s.delay + (s.kind == TweenState::Kind::Sequence ? s.sequenceEnd : s.duration);
}

}  // namespace

Tween TweenManager::Create(TweenState::Kind kind, const Object* target, float duration) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    // States sit behind pointers, so growing slots_ does not move them and a TweenState pointer
    // held by a caller stays valid.
    slots_.push_back(std::make_unique<TweenState>());
  }
  TweenState& s = *slots_[slot];
  // The generation is carried across the wipe and raised by one, so handles to the slot's former
  // tween stop matching. The first tween in a slot gets 1.
  const std::uint32_t generation = s.generation + 1;
  s = TweenState{};
  s.generation = generation;
  s.alive = true;
  s.kind = kind;
  s.hasTarget = target != nullptr;
  if (target) s.target = target->instanceId();
  s.duration = std::max(0.0f, duration);
  s.createdFrame = World::Current().passCount();
  order_.push_back(slot);
  return {slot, generation};
}

TweenState* TweenManager::Get(const Tween& tween) {
  // A default handle has generation 0 and is turned away here, before its index 0 could be taken
  // for the first slot.
  if (tween.generation_ == 0 || tween.index_ >= slots_.size()) return nullptr;
  TweenState& s = *slots_[tween.index_];
  return s.alive && s.generation == tween.generation_ ? &s : nullptr;
}

bool TweenManager::TargetAlive(const TweenState& s) const {
  // hasTarget tells a tween that never had a target, which counts as alive, from one whose target
  // has died.
  return !s.hasTarget || Object::Find(s.target) != nullptr;
}

TweenState* TweenManager::ChildOf(const TweenState::Child& child) {
  TweenState& c = *slots_[child.slot];
  return c.alive && c.generation == child.generation ? &c : nullptr;
}

void TweenManager::Adopt(TweenState& sequence, const Tween& child, float at) {
  TweenState* c = Get(child);
  // A child joins at most one sequence, and a sequence cannot hold itself; such calls change
  // nothing.
  if (!c || c->inSequence || c == &sequence) return;
  c->inSequence = true;
  c->speedBased = false;  // inside a sequence the value given is a duration
  // Erasing this way keeps the remaining tweens in creation order.
  order_.erase(std::remove(order_.begin(), order_.end(), child.index_), order_.end());
  at = std::max(0.0f, at);
  sequence.children.push_back({child.index_, c->generation, at});
  // With the end at 2, a child placed at 1 with delay 0.5 and duration 1 moves it to 2.5; placed
  // at 0 it would finish at 1.5 and leave the end alone.
  sequence.sequenceEnd = std::max(sequence.sequenceEnd, at + TotalOf(*c));
}

void TweenManager::Begin(TweenState& s) {
  using Kind = TweenState::Kind;
  s.begun = true;
  switch (s.kind) {
    case Kind::Position:
      s.from = Vector4(TransformOf(s).position(), 0);
      break;
    case Kind::LocalPosition:
      s.from = Vector4(TransformOf(s).localPosition(), 0);
      break;
    case Kind::LocalHeight:
      s.from.x = TransformOf(s).localPosition().y;
      break;
    case Kind::Rotation:
      s.fromRotation = TransformOf(s).rotation();
      break;
    case Kind::LocalRotation:
      s.fromRotation = TransformOf(s).localRotation();
      break;
    case Kind::Scale:
      s.from = Vector4(TransformOf(s).localScale(), 0);
      break;
    case Kind::Tint:
      s.from = ColorToVector(s.color->GetColor());
      break;
    case Kind::Alpha:
      s.from.x = s.color->GetColor().a;
      break;
    default:
      break;  // numbers carry their start; sequences and callbacks have none
  }
  // Comes after the switch because the distance needs the start value. Until now duration held the
  // speed: 10 units at 4 per second become 2.5 seconds, and a speed of 0 gives duration 0 instead
  // of a division by zero.
  if (s.speedBased) {
    const float speed = s.duration;
    s.duration = speed > 0 ? Distance(s) / speed : 0;
  }
}

void TweenManager::Write(TweenState& s, float e) {
  using Kind = TweenState::Kind;
  // At the end the target value itself is used, since the interpolation could miss it through
  // rounding.
  const Vector4 v = e >= 1 ? s.to : s.from + (s.to - s.from) * e;
  switch (s.kind) {
    case Kind::Position:
      TransformOf(s).SetPosition(Vector3(v));
      break;
    case Kind::LocalPosition:
      TransformOf(s).SetLocalPosition(Vector3(v));
      break;
    case Kind::LocalHeight: {
      Transform& t = TransformOf(s);
      // The position is read afresh so that x and z keep whatever other code has set since the
      // last write.
      Vector3 p = t.localPosition();
      p.y = v.x;
      t.SetLocalPosition(p);
      break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
      // glm's slerp flips one end when the dot product is negative, so it takes the same short way
      // that Distance measures.
      const Quaternion q = e >= 1 ? s.toRotation : glm::slerp(s.fromRotation, s.toRotation, e);
      if (s.kind == Kind::Rotation)
        TransformOf(s).SetRotation(q);
      else
        TransformOf(s).SetLocalRotation(q);
      break;
    }
    case Kind::Scale:
      TransformOf(s).SetLocalScale(Vector3(v));
      break;
    case Kind::Tint:
      s.color->SetColor(VectorToColor(v));
      break;
    case Kind::Alpha: {
      // Reading the colour back each time lets changes to red, green and blue survive a running
      // fade.
      Color c = s.color->GetColor();
      c.a = v.x;
      s.color->SetColor(c);
      break;
    }
    case Kind::Number: {
      // In long double rather than integers, whose difference could overflow. On x86-64 and
      // 64-bit ARM its mantissa holds every 64-bit amount and any span between two of them
      // exactly, so the value stays between the ends and converts back safely.
      const long double from = static_cast<long double>(s.fromNumber);
      const long double change = static_cast<long double>(s.toNumber) - from;
      // A quarter of the way from 0 to 10 is 2.5, which llround takes to 3, as halves go away from
      // zero.
      const std::int64_t n =
          e >= 1 ? s.toNumber : static_cast<std::int64_t>(std::llround(from + change * e));
      if (s.onNumber) Guarded("tween value", nullptr, [&] { s.onNumber(n); });
      break;
    }
    case Kind::Float:
      if (s.onFloat) Guarded("tween value", nullptr, [&] { s.onFloat(v.x); });
      break;
    // Sequences and callbacks have no value of their own to write.
    default:
      break;
  }
}

}  // namespace engine
