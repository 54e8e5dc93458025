/*
 * Flies an arrow along an arc to a landing point fixed at launch, then damages units around it.
 * Launch tints the fire and starts a tween that moves the arrow along the parabola. Its completion
 * calls Land, so a target that walks away in time is spared.
 */
#include "battle/fire_arrow.h"

#include <algorithm>

#include "battle/monster.h"
#include "engine/core/ease.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"

engine::Vector3 FireArrow::Parabola(const engine::Vector3& start, const engine::Vector3& end,
                                    float t) {
  const float u = std::clamp(t, 0.0f, 1.0f);
  const float h = ARC_HEIGHT * glm::distance(start, end);
  engine::Vector3 p = start + (end - start) * u;
  // The bump is zero at both ends and peaks at h halfway: over a distance of 10, h is 3, and t =
  // 0.5 gives 4 * (1.5 - 0.75) = 3.
  p.y += 4 * (h * t - h * t * t);
  return p;
}

void FireArrow::Launch(std::int32_t level, Monster* target, std::int32_t damageValue,
                       bool targetIsEnemyValue) {
  Bullet::Launch(level, target, damageValue, targetIsEnemyValue);
  if (!colorByLevel.empty()) {
    // Out-of-range levels use the nearest entry: with three gradients, -1 picks index 0 and 7
    // picks index 2.
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 0)),
                                                    colorByLevel.size() - 1);
    for (engine::ParticleSystem* fx : arrFireFx) {
      if (fx) fx->colorOverLifetime = colorByLevel[index];
    }
  }
  const engine::Vector3 p = transform().position();
  const engine::Vector3 t = target ? target->transform().position() : p;
  const engine::Vector3 end(t.x, targetPosY, t.z);
  const engine::Vector3 start(p.x, FLIGHT_HEIGHT, p.z);
  transform().SetPosition(start);
  const float duration = speed > 0 ? glm::distance(end, start) / speed : 0.0f;
  move = engine::Tween::Float(*this, 0, 1, duration,
                              [this, start, end](float s) {
                                transform().SetPosition(Parabola(start, end, s));
                                // Facing a point slightly ahead tilts the arrow along the arc; in
                                // the last hundredth it keeps its heading.
                                if (s + 0.01f < 1)
                                  transform().LookAt(Parabola(start, end, s + 0.01f));
                              })
             .SetEase(engine::Ease::Linear)
             .OnComplete([this] { Land(); });
}

void FireArrow::Land() {
  const engine::Vector3 here = transform().position();
  const std::vector<Monster*> all = Monster::All();
  for (Monster* m : all) {
    if (m->Hp() > 0 && m->IsEnemy() == targetIsEnemy &&
        glm::distance(m->transform().position(), here) < aoeDamageRange) {
      m->TakeDamage(damage);
    }
  }
  engine::Destroy(&gameObject());
}
