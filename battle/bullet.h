// The base of every projectile: what it was launched with, the shared straight aim, and the effect
// it leaves where it ends, whatever ends it.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/fx/effect_template.h"

class Monster;

class Bullet : public engine::Component {
 public:
  // Straight flights keep to this height and always cover this length.
  static constexpr float FLIGHT_HEIGHT = 0.4f;
  static constexpr float FLIGHT_LENGTH = 15.0f;

  float speed = 5;
  // Left without a builder when the projectile leaves no effect.
  engine::EffectTemplate destroyFx;
  engine::Ref<Monster> startTarget;
  std::int32_t damage = 0;
  // The side this projectile hurts: units whose IsEnemy equals it.
  bool targetIsEnemy = false;

  // Called once by the launching hero, right after the projectile was created at the launch point.
  virtual void Launch(std::int32_t level, Monster* target, std::int32_t damage, bool targetIsEnemy);
  virtual void OnHitTarget(Monster* target);

 protected:
  void OnDestroy() override;

  // Lifts the projectile to the flight height, turns it towards the target seen from above, and
  // returns the end of its 15-unit flight. No target leaves no direction: the flight ends where it
  // starts.
  engine::Vector3 StraightAim(const Monster* target);
  // A unit of the hurt side on the touched object, or null.
  Monster* UnitOf(engine::GameObject& other) const;
};
