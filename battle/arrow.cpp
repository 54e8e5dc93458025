/*
 * Flies a projectile in a straight line to a point fixed at launch and ends it at the first living
 * unit it hits or at the end of its path. Launch starts the tween; OnTriggerEnter cuts it short.
 */
#include "battle/arrow.h"

#include "battle/monster.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

void Arrow::Launch(std::int32_t level, Monster* target, std::int32_t damageValue,
                   bool targetIsEnemyValue) {
  Bullet::Launch(level, target, damageValue, targetIsEnemyValue);
  const engine::Vector3 end = StraightAim(target);
  // Written as a negation so that NaN is refused along with zero and negative speeds.
  if (!(speed > 0)) {
    engine::Log::Error("Arrow \"{}\" has speed {}; it cannot fly", gameObject().name(), speed);
    engine::Destroy(&gameObject());
    return;
  }
  move = engine::Tween::Move(transform(), end, speed).SetSpeedBased().OnComplete([this] {
    engine::Destroy(&gameObject());
  });
}

void Arrow::OnTriggerEnter(engine::GameObject& other) {
  // Two units entered in the same tick: the first one took the arrow.
  if (gameObject().isDestroying()) return;
  Monster* unit = UnitOf(other);
  // A fallen unit does not stop the arrow, which flies on.
  if (!unit || unit->Hp() <= 0) return;
  OnHitTarget(unit);
  move.Kill(false);
  engine::Destroy(&gameObject());
}
