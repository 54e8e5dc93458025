// Owns every tween of the world and advances them once per frame, in creation order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color_target.h"
#include "engine/core/ease.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace engine {

struct TweenState {
  enum class Kind {
    Position,
    LocalPosition,
    LocalHeight,
    Rotation,
    LocalRotation,
    Scale,
    Tint,
    Alpha,
    Number,
    Float,
    Sequence,
    Callback
  };
  // The generation tells a child from a later tween in its slot, should the child be killed on
  // its own.
  struct Child {
    std::uint32_t slot;
    std::uint32_t generation;
    float at;
  };

  Kind kind = Kind::Float;
  ObjectId target;  // dies with it; none for a free sequence
  bool hasTarget = false;
  ColorTarget* color = nullptr;  // valid while target lives
  Vector4 from{0}, to{0};        // positions, scales, colours, numbers (x)
  Quaternion fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
  std::int64_t fromNumber = 0, toNumber = 0;
  std::function<void(std::int64_t)> onNumber;
  std::function<void(float)> onFloat;
  std::function<void()> onUpdate, onComplete;

  float duration = 0, delay = 0;
  Ease ease = Ease::OutQuad;
  bool speedBased = false;
  bool ignoreTimeScale = false;

  double elapsed = 0;
  std::uint64_t createdFrame = 0;
  bool begun = false;     // start value read
  bool finished = false;  // reached its end (children of a running sequence)
  bool inSequence = false;
  std::vector<Child> children;
  float sequenceEnd = 0;

  bool alive = false;
  std::uint32_t generation = 0;
};

class TweenManager {
 public:
  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  Tween Create(TweenState::Kind kind, const Object* target, float duration);
  TweenState* Get(const Tween& tween);
  TweenState& At(std::uint32_t slot) { return *slots_[slot]; }
  Tween HandleOf(std::uint32_t slot) const { return {slot, slots_[slot]->generation}; }

  // Moves a top-level tween into a sequence.
  void Adopt(TweenState& sequence, const Tween& child, float at);
  void Kill(std::uint32_t slot, bool complete);
  int KillAll(ObjectId target, bool complete);
  void Clear();
  std::size_t activeCount() const { return order_.size(); }

  // The tween phase of the frame.
  void Advance();

 private:
  bool TargetAlive(const TweenState& s) const;
  // The child as the sequence adopted it, or nullptr once it is dead.
  TweenState* ChildOf(const TweenState::Child& child);
  // Brings the tween to local time t; true once it has reached its end.
  bool Apply(std::uint32_t slot, double t);
  bool ApplySequence(TweenState& s, double t);
  void Begin(TweenState& s);
  void Write(TweenState& s, float progress);
  void Complete(TweenState& s);
  void Release(std::uint32_t slot);
  void RecycleReleased();

  std::vector<std::unique_ptr<TweenState>> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> released_;  // dead, not yet reusable
  std::vector<std::uint32_t> order_;     // top-level tweens in creation order
};

}  // namespace engine
