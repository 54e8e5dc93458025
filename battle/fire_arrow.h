// A projectile that arcs to where its target stood and, on landing, hurts every living unit of the
// other side close to the landing point. It touches nothing on the way.
#pragma once

#include <vector>

#include "battle/bullet.h"
#include "engine/core/tween.h"
#include "engine/fx/gradient.h"

namespace engine {
class ParticleSystem;
}

class FireArrow : public Bullet {
 public:
  // The arc rises this fraction of the flight's length above the straight line.
  static constexpr float ARC_HEIGHT = 0.3f;

  float targetPosY = 0.02f;
  float aoeDamageRange = 1.5f;
  std::vector<engine::ParticleSystem*> arrFireFx;
  std::vector<engine::Gradient> colorByLevel;

  void Launch(std::int32_t level, Monster* target, std::int32_t damage,
              bool targetIsEnemy) override;

  static engine::Vector3 Parabola(const engine::Vector3& start, const engine::Vector3& end,
                                  float t);

 private:
  void Land();

  engine::Tween move;
};
