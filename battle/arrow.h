// A projectile that flies straight and hurts the first living unit of the other side it touches.
#pragma once

#include "battle/bullet.h"
#include "engine/core/tween.h"

class Arrow : public Bullet {
 public:
  engine::Tween move;

  void Launch(std::int32_t level, Monster* target, std::int32_t damage,
              bool targetIsEnemy) override;
  void OnTriggerEnter(engine::GameObject& other) override;
};
