#include "battle/monster.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "battle/action_controller.h"
#include "battle/battle_events.h"
#include "board/cell.h"
#include "content/melee_data_sheet.h"
#include "content/monster_ingame_data.h"
#include "content/ranged_data_sheet.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/fx/bar.h"
#include "engine/fx/effect_pool.h"
#include "engine/platform/log.h"
#include "engine/ui/text_label_3d.h"
#include "persistence/user_data.h"

namespace {

const char* KindName(MonsterType type) {
  return type == MonsterType::Melee ? "Melee" : "Ranged";
}

struct LevelStats {
  std::int64_t hp = 0;
  std::int32_t damage = 0;
};

// Both sheets must hold every level a rig accepts; a hole is a content error that must not take
// the board down, so it is reported and the unit keeps what it had.
bool ReadStats(MonsterType type, std::int32_t level, LevelStats& out) {
  try {
    if (type == MonsterType::Melee) {
      const MeleeDataSheet row = MeleeDataSheet::Get(level);
      out = {static_cast<std::int64_t>(row.hp), static_cast<std::int32_t>(row.damage)};
    } else {
      const RangedDataSheet row = RangedDataSheet::Get(level);
      out = {static_cast<std::int64_t>(row.hp), static_cast<std::int32_t>(row.damage)};
    }
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("{} unit has no stats for level {}: {}", KindName(type), level, e.what());
    return false;
  }
}

}  // namespace

Monster::~Monster() {
  RemoveFromRegistry();
}

std::vector<Monster*>& Monster::All() {
  static std::vector<Monster*> all;
  return all;
}

engine::Vector3 Monster::WorldPosition() const {
  return transform().position();
}

engine::Vector2Int Monster::XZCellPos() const {
  return Cell::ToXZCellPos(WorldPosition());
}

ActionController* Monster::RigFor(std::int32_t level) const {
  const std::int32_t n = ACLength();
  if (n == 0 || level < 0) return nullptr;
  return arrActionController[static_cast<std::size_t>(level % n)];
}

ActionController* Monster::AC() const {
  return RigFor(level_);
}

void Monster::Awake() {
  if (rootBar) rootBar->SetActive(false);
  All().push_back(this);
  if (arrActionController.empty()) {
    engine::Log::Error("Unit \"{}\" has no rig", gameObject().name());
  }
  for (ActionController* rig : arrActionController) {
    if (rig) rig->monster = this;
  }
}

void Monster::OnDestroy() {
  RemoveFromRegistry();
}

void Monster::RemoveFromRegistry() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Monster::Init(std::int32_t level, bool isEnemy) {
  isEnemy_ = isEnemy;
  if (isEnemy && healthBarDisplay) healthBarDisplay->mainGradient = enmeyGradient;
  ChangeLevel(level);
  if (ActionController* rig = AC()) {
    rig->transform().SetLocalRotation(
        engine::Transform::Euler(engine::Vector3(0, isEnemy ? 180.0f : 0.0f, 0)));
  }
}

bool Monster::ChangeLevel(std::int32_t level) {
  ActionController* rig = RigFor(level);
  if (!rig) {
    engine::Log::Error("Unit \"{}\" cannot show level {}: no rig for it", gameObject().name(),
                       level);
    return false;
  }
  // The rig answers first: its refusal of a level past its last is the ordinary end of merging,
  // while the sheets would report that level as a hole in the content.
  if (!rig->ChangeLevel(level / ACLength())) return false;
  LevelStats stats;
  if (!ReadStats(Type(), level, stats)) {
    // The rig in use must keep showing the level the unit still has.
    if (rig == AC()) rig->ChangeLevel(level_ / ACLength());
    return false;
  }
  for (ActionController* other : arrActionController) {
    if (other) other->gameObject().SetActive(other == rig);
  }
  level_ = level;
  if (levelText) levelText->text = std::to_string(static_cast<std::int64_t>(level) + 1);
  damage_ = stats.damage;
  hp_ = stats.hp;
  maxHp = stats.hp;
  return true;
}

bool Monster::LevelUp() {
  if (level_ == INT32_MAX || !ChangeLevel(level_ + 1)) return false;

  const engine::Vector3 at = transform().position();
  engine::EffectPool::SpawnFrom(
      "VFXPool", levelUpFx, engine::Vector3(at.x, levelUpFx.position.y, at.z), levelUpFx.rotation);
  BattleEvents::UnitMerged(*this);

  // The saved army still shows the board before the merge, so the two merged units count at their
  // old level; only another unit already at the new level makes this one not the first.
  const engine::Vector2Int here = XZCellPos();
  const auto& saved = UserData::Cache().units;
  const bool seenBefore = std::any_of(saved.begin(), saved.end(), [&](const MonsterIngameData& u) {
    return u.type == Type() && u.level >= level_ && u.xzPos != here;
  });
  if (!seenBefore) BattleEvents::LevelFirstReached(Type(), level_);
  return true;
}

Monster* Monster::GetMonster(engine::Vector2Int xz) {
  return GetMonster(xz, nullptr);
}

Monster* Monster::GetMonster(engine::Vector2Int xz, const Monster* ignore) {
  for (Monster* m : All()) {
    if (m != ignore && m->XZCellPos() == xz) return m;
  }
  return nullptr;
}

void Monster::SaveAllMonsterData() {
  UserData data = UserData::Load();
  data.units.clear();
  for (const Monster* m : All()) {
    if (!m->IsEnemy()) {
      data.units.push_back(
          MonsterIngameData::FromMonster(m->Type(), m->Level(), m->WorldPosition()));
    }
  }
  try {
    data.Save();
  } catch (const std::exception& e) {
    // The board stays as the player arranged it; the next drop writes the whole army again.
    engine::Log::Error("The army could not be saved: {}", e.what());
  }
}

void Monster::MoveByMouse(const engine::Vector3& position) {
  if (ActionController* rig = AC()) rig->SetOutline(true);
  transform().SetPosition(position);
}

void Monster::Release(const engine::Vector3& start) {
  const engine::Vector2Int cell = XZCellPos();
  if (!Cell::InMyRange(cell)) {
    transform().SetPosition(start);
  } else {
    Monster* other = GetMonster(cell, this);
    if (other && (other->Type() != Type() || other->Level() != Level())) {
      transform().SetPosition(other->transform().position());
      other->transform().SetPosition(start);
    } else if (other) {
      if (other->LevelUp()) {
        engine::Destroy(&gameObject());
        RemoveFromRegistry();
      } else {
        transform().SetPosition(start);
      }
    } else {
      transform().SetPosition(Cell::ClampPos(transform().position()));
    }
    if (!IsEnemy()) SaveAllMonsterData();
  }
  if (ActionController* rig = AC()) rig->SetOutline(false);
}

bool Monster::PrepareToPhoto(std::int32_t level) {
  ActionController* rig = RigFor(level);
  if (!rig || !rig->ChangeLevel(level / ACLength())) return false;
  for (ActionController* other : arrActionController) {
    if (other) other->gameObject().SetActive(other == rig);
  }
  rig->transform().SetLocalScale(engine::Vector3(1));
  if (rootBar) rootBar->SetActive(false);
  if (levelGO) levelGO->SetActive(false);
  return true;
}

void Monster::SetActiveRootBar(bool value) {
  if (rootBar) rootBar->SetActive(value);
}

// --- Combat -------------------------------------------------------------------------------------

void Monster::StartFight() {
  if (rootBar) rootBar->SetActive(true);
  if (levelGO) levelGO->SetActive(false);
  fightTask = StartCoroutine(Fight());
}

engine::Task Monster::Fight() {
  while (true) {
    target = FindTarget();
    if (!target) {
      if (ActionController* rig = AC()) rig->Victory();
      co_return;
    }
    co_await MoveAndAttack();
  }
}

Monster* Monster::FindTarget() const {
  Monster* best = nullptr;
  float bestDistance = 0;
  for (Monster* m : All()) {
    if (m->IsEnemy() == IsEnemy() || m->Hp() <= 0) continue;
    const float d = CalDistance(transform(), m->transform());
    // Strictly nearer only, so the earlier unit of the registry keeps a tie.
    if (!best || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

bool Monster::TargetOK() const {
  const Monster* t = target.Get();
  return t && t->Hp() > 0;
}

float Monster::CalDistance(const engine::Transform& a, const engine::Transform& b) {
  return glm::distance(a.position(), b.position());
}

void Monster::FaceTarget() {
  ActionController* rig = AC();
  const Monster* t = target.Get();
  if (!rig || !t) return;
  engine::Transform& node = rig->transform();
  const engine::Vector3 from = node.position();
  engine::Vector3 to = t->transform().position();
  to.y = from.y;
  // Standing on the target leaves no direction to face.
  if (glm::distance(from, to) <= 1e-5f) return;
  // The turn reads only the node's world position, the target and the parent's world rotation;
  // where those and the rotation it left are the bits of the last turn, it would write them again.
  const engine::Transform* parent = node.parent();
  const engine::Quaternion parentRotation =
      parent ? parent->rotation() : engine::Quaternion(1, 0, 0, 0);
  if (facing_.node == &node && engine::SameBits(facing_.from, from) &&
      engine::SameBits(facing_.to, to) &&
      engine::SameBits(facing_.parentRotation, parentRotation) &&
      engine::SameBits(facing_.turned, node.localRotation()))
    return;
  node.LookAt(to);
  facing_ = {&node, from, to, parentRotation, node.localRotation()};
}

engine::Task Monster::MoveToTarget() {
  while (true) {
    if (!TargetOK()) co_return;
    if (CalDistance(transform(), target->transform()) <= attackRange) co_return;
    const engine::Vector3 from = transform().position();
    const engine::Vector3 to = target->transform().position();
    const float step = speed * engine::Time::fixedDeltaTime;
    const float remaining = glm::distance(from, to);
    if (remaining <= step) {
      transform().SetPosition(to);
    } else {
      transform().SetPosition(from + (to - from) * (step / remaining));
    }
    FaceTarget();
    co_await engine::NextFixedTick();
  }
}

void Monster::OnAttack() {
  // A rig can still be finishing a swing as its unit falls; the dead strike no one.
  if (hp_ <= 0) return;
  OnNormalAttack();
  // Range's upper bound is exclusive.
  fury_ += engine::Random::Range(FURY_PER_ATTACK_MIN, FURY_PER_ATTACK_MAX + 1);
  if (fury_ >= MAX_FURY) {
    if (ActionController* rig = AC()) rig->Skill();
  }
}

void Monster::OnSkill() {
  fury_ = 0;
}

void Monster::TakeDamage(std::int32_t damage) {
  if (hp_ > 0) BattleEvents::UnitHit(*this);
  hp_ = std::max<std::int64_t>(hp_ - damage, 0);
  if (healthBar && healthBar->gameObject().activeInHierarchy()) {
    const float amount =
        maxHp > 0 ? static_cast<float>(hp_) / static_cast<float>(maxHp) * 100.0f : 0.0f;
    healthBar->SetAmount(amount);
  }
  if (hp_ != 0) return;

  if (fightTask) StopCoroutine(fightTask);
  if (ActionController* rig = AC()) rig->Die();
  if (rootBar) rootBar->SetActive(false);
  engine::Destroy(&gameObject(), 2.0);
  BattleEvents::UnitDied(*this);
}
