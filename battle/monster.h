// A unit on the board, of either side: its level, stats and fury, the registry of every living
// unit, the drop rules of a drag, merging, and the fight it runs against the nearest opponent.
// The two hero kinds supply only the engagement, the normal hit and the skill.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/action_controller.h"
#include "board/monster_type.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/fx/effect_template.h"
#include "engine/fx/gradient.h"

namespace engine {
class Bar;
class GameObject;
class TextLabel3D;
class Transform;
}  // namespace engine

class Monster : public engine::Component, public RigOwner {
 public:
  static constexpr std::int32_t MAX_FURY = 100;
  static constexpr std::int32_t FURY_PER_ATTACK_MIN = 25;
  static constexpr std::int32_t FURY_PER_ATTACK_MAX = 40;

  // Set by the unit template; the pointers name parts of the unit's own object tree.
  std::vector<ActionController*> arrActionController;
  engine::GameObject* rootBar = nullptr;
  engine::Bar* healthBar = nullptr;
  engine::Bar* healthBarDisplay = nullptr;
  engine::Gradient enmeyGradient;
  engine::EffectTemplate levelUpFx;
  engine::GameObject* levelGO = nullptr;
  engine::TextLabel3D* levelText = nullptr;
  float speed = 1;
  float attackRange = 1;
  // Hit points at full health for the current level (the bar's 100).
  std::int64_t maxHp = 0;

  ~Monster() override;

  std::int32_t Level() const { return level_; }
  std::int64_t Hp() const { return hp_; }
  std::int32_t Damage() const { return damage_; }
  bool IsEnemy() const { return isEnemy_; }
  std::int32_t Fury() const { return fury_; }

  // Every unit alive in the scene, both sides, in creation order. The level set-up and a merge
  // take units out of it directly.
  static std::vector<Monster*>& All();

  MonsterType Type() const override = 0;
  engine::Vector3 WorldPosition() const;
  // The cell nearest to the unit, derived from its world position at each call: a record names the
  // cell under the unit, not where it was put.
  engine::Vector2Int XZCellPos() const;
  std::int32_t ACLength() const { return static_cast<std::int32_t>(arrActionController.size()); }
  // The rig showing the current level; null only for a template without rigs.
  ActionController* AC() const;

  virtual void Init(std::int32_t level, bool isEnemy);
  // The merge, on the unit another one was dropped on.
  virtual bool LevelUp();
  virtual bool ChangeLevel(std::int32_t level);

  static Monster* GetMonster(engine::Vector2Int xz);
  static Monster* GetMonster(engine::Vector2Int xz, const Monster* ignore);
  static void SaveAllMonsterData();

  void MoveByMouse(const engine::Vector3& position);
  // The drop at the end of a drag; start is where the unit stood when the drag began.
  void Release(const engine::Vector3& start);
  bool PrepareToPhoto(std::int32_t level);
  void SetActiveRootBar(bool value);

  void StartFight();
  bool TargetOK() const override;
  // Called by the rig's animation events.
  void OnAttack() override;
  void OnSkill() override;
  void TakeDamage(std::int32_t damage);

  // The opponent being engaged, or null.
  Monster* Target() const { return target.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

  static float CalDistance(const engine::Transform& a, const engine::Transform& b);
  // One step per fixed tick until the target is within attackRange or gone.
  engine::Task MoveToTarget();
  // One engagement with the current target; ends when the target is no longer valid.
  virtual engine::Task MoveAndAttack() = 0;
  virtual void OnNormalAttack() = 0;
  // Turns the rig in use towards the target, on the ground plane.
  void FaceTarget();
  // The rig that shows a level under the rig-level mapping (level mod rigs, at level div rigs).
  ActionController* RigFor(std::int32_t level) const;

  void SetFury(std::int32_t value) { fury_ = value; }

  engine::Ref<Monster> target;

 private:
  engine::Task Fight();
  Monster* FindTarget() const;
  void RemoveFromRegistry();

  // The inputs and the outcome of the last turn: a ranged unit faces its target every frame,
  // mostly with neither of them moved, and the same inputs turn the rig to the same bits.
  struct Facing {
    const engine::Transform* node = nullptr;
    engine::Vector3 from{0.0f};
    engine::Vector3 to{0.0f};
    engine::Quaternion parentRotation{1, 0, 0, 0};
    engine::Quaternion turned{1, 0, 0, 0};
  };
  Facing facing_;

  std::int32_t level_ = 0;
  std::int64_t hp_ = 0;
  std::int32_t damage_ = 0;
  bool isEnemy_ = false;
  std::int32_t fury_ = 0;
  engine::TaskHandle fightTask;
};
