/*
 * Holds what projectiles share: Launch stores the damage and hurt side that OnHitTarget and UnitOf
 * read later, and destruction spawns an effect if one is set.
 */
#include "battle/bullet.h"

#include "battle/monster.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/fx/effect_pool.h"

void Bullet::Launch(std::int32_t level, Monster* target, std::int32_t damageValue,
                    bool targetIsEnemyValue) {
  (void)level;
  startTarget = target;
  damage = damageValue;
  targetIsEnemy = targetIsEnemyValue;
}

void Bullet::OnHitTarget(Monster* target) {
  if (target) target->TakeDamage(damage);
}

void Bullet::OnDestroy() {
  if (!destroyFx.IsSet()) return;
  engine::EffectPool::SpawnFrom("VFXPool", destroyFx, transform().position(), destroyFx.rotation);
}

engine::Vector3 Bullet::StraightAim(const Monster* target) {
  const engine::Vector3 p = transform().position();
  const engine::Vector3 t = target ? target->transform().position() : p;
  engine::Vector3 d(t.x - p.x, 0, t.z - p.z);
  const float length = glm::length(d);
  // A target straight above or below also gives a zero direction, avoiding a division by zero.
  d = length > 0.00001f ? d / length : engine::Vector3(0);
  transform().SetPosition(engine::Vector3(p.x, FLIGHT_HEIGHT, p.z));
  if (d != engine::Vector3(0)) transform().LookAt(engine::Vector3(t.x, FLIGHT_HEIGHT, t.z));
  // From x 1, z 2 towards x 4, z 6 the direction is (0.6, 0.8), so the flight ends at x 10, z 14,
  // beyond the target.
  return {p.x + FLIGHT_LENGTH * d.x, FLIGHT_HEIGHT, p.z + FLIGHT_LENGTH * d.z};
}

Monster* Bullet::UnitOf(engine::GameObject& other) const {
  Monster* unit = other.GetComponent<Monster>();
  return unit && unit->IsEnemy() == targetIsEnemy ? unit : nullptr;
}
