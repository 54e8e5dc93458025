/*
 * Runs the flight as one tween sequence that ends in destruction, unless OnTriggerEnter meets a
 * unit of the hurt side first, deals the damage, stops the sequence and destroys the ball itself.
 */
#include "battle/lightning_ball.h"

#include <algorithm>
#include <limits>

#include "battle/monster.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void LightningBall::Launch(std::int32_t level, Monster* target, std::int32_t damageValue,
                           bool targetIsEnemyValue) {
  Bullet::Launch(level, target, damageValue, targetIsEnemyValue);
  const engine::Vector3 end = StraightAim(target);
  transform().SetLocalScale(engine::Vector3(START_SCALE));
  move = engine::Tween::NewSequence(this);
  move.Append(engine::Tween::Scale(transform(), engine::Vector3(1), GROW_TIME))
      .Append(engine::Tween::Move(transform(), end, speed))
      .OnComplete([this] { engine::Destroy(&gameObject()); });
}

void LightningBall::OnHitTarget(Monster* target) {
  if (!target) return;
  // Widened before tripling: 1,000,000,000 becomes 3,000,000,000, which is then held to
  // 2,147,483,647 instead of overflowing.
  const std::int64_t triple = static_cast<std::int64_t>(damage) * 3;
  target->TakeDamage(static_cast<std::int32_t>(std::clamp<std::int64_t>(
      triple, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
}

void LightningBall::OnTriggerEnter(engine::GameObject& other) {
  // Another touch can arrive while destruction is pending; without this check it would hurt a
  // second unit.
  if (gameObject().isDestroying()) return;
  Monster* unit = UnitOf(other);
  if (!unit) return;
  OnHitTarget(unit);
  move.Kill(false);
  engine::Destroy(&gameObject());
}
