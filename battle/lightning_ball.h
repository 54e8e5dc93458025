// A projectile that grows, then flies straight and hurts the first unit of the other side it
// touches for triple damage. Its speed is read as the time of the flight.
#pragma once

#include "battle/bullet.h"
#include "engine/core/tween.h"

class LightningBall : public Bullet {
 public:
  static constexpr float START_SCALE = 0.5f;
  static constexpr float GROW_TIME = 0.3f;

  engine::Tween move;

  void Launch(std::int32_t level, Monster* target, std::int32_t damage,
              bool targetIsEnemy) override;
  void OnHitTarget(Monster* target) override;
  void OnTriggerEnter(engine::GameObject& other) override;
};
