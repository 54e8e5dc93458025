/*
 * Fills in the melee half of the fight loop that Monster runs: walk into reach, ask the rig for
 * its attack, then hold the engagement open until the target is gone. The coroutine deals no
 * damage itself; that happens in the two handlers called by the rig's animation events. The level
 * picks the rig and, by the same modulo, the record that supplies the trails and the shape of the
 * skill.
 */
#include "battle/melee_hero.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/action_controller.h"
#include "engine/core/transform.h"
#include "engine/fx/trail_renderer.h"
#include "engine/platform/log.h"

namespace {

// Triple damage of a strong unit must not wrap to a heal.
std::int32_t Times(std::int32_t damage, std::int64_t factor) {
  // Widened before multiplying: 1,000,000,000 times 3 gives 3,000,000,000 here, which the clamp
  // brings down to 2,147,483,647.
  const std::int64_t v = static_cast<std::int64_t>(damage) * factor;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

MeleeHero::MeleeHero() {
  speed = 1;
  attackRange = 1;
}

const MeleeHeroCustomData& MeleeHero::CustomData() const {
  // Static because a reference to it is returned; it has no trails and no area damage.
  static const MeleeHeroCustomData none;
  const std::int32_t n = ACLength();
  const std::size_t index = n > 0 ? static_cast<std::size_t>(Level() % n) : 0;
  if (index >= customDatas.size()) {
    engine::Log::Error("Melee unit \"{}\" has no per-rig record {}", gameObject().name(), index);
    return none;
  }
  return customDatas[index];
}

bool MeleeHero::ChangeLevel(std::int32_t level) {
  // The base goes first: it stores the new level that CustomData() reads below, and its success
  // proves there is at least one rig to divide by.
  if (!Monster::ChangeLevel(level)) return false;
  if (static_cast<std::size_t>(ACLength()) != customDatas.size()) {
    engine::Log::Error("Mỗi AC phải tương ứng với 1 customDatas");
  }
  if (!colorByLevel.empty()) {
    // With 3 rigs, level 7 gives 7 / 3 = 2, the third gradient; levels beyond the list keep the
    // last one.
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(level / ACLength()),
                                                    colorByLevel.size() - 1);
    for (engine::TrailRenderer* trail : CustomData().swordTrails) {
      if (trail) trail->colorGradient = colorByLevel[index];
    }
  }
  return true;
}

engine::Task MeleeHero::MoveAndAttack() {
  if (ActionController* rig = AC()) rig->Move(speed);
  // OnSkill reads this flag to know which animation to return to.
  isMoving = true;
  co_await MoveToTarget();
  isMoving = false;
  // The walk also ends when the target is lost, so arrival is not a given.
  if (TargetOK()) {
    if (ActionController* rig = AC()) rig->Attack();
  }
  while (TargetOK()) {
    FaceTarget();
    co_await engine::NextFrame();
  }
}

void MeleeHero::OnNormalAttack() {
  if (Monster* t = target.Get()) t->TakeDamage(Damage());
}

void MeleeHero::OnSkill() {
  Monster::OnSkill();
  if (Hp() <= 0) return;  // a skill event that outlived its caster
  if (CustomData().isAoeDamage) {
    const engine::Vector3 here = transform().position();
    // A copy: a unit killed here leaves the registry only at the end of the frame, but nothing
    // should depend on that.
    const std::vector<Monster*> all = All();
    for (Monster* m : all) {
      if (m->Hp() > 0 && m->IsEnemy() != IsEnemy() &&
          glm::distance(m->transform().position(), here) < aoeDamageRange) {
        m->TakeDamage(Damage());
      }
    }
  } else if (Monster* t = target.Get()) {
    t->TakeDamage(Times(Damage(), 3));
  }
  // MoveAndAttack requests each animation once per engagement, so the one the skill interrupted
  // has to be requested again here.
  if (ActionController* rig = AC()) {
    if (isMoving) {
      rig->Move(speed);
    } else {
      rig->Attack();
    }
  }
}
