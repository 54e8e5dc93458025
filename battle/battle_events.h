// What the battle tells the game: a unit struck, a unit's death, a hero's fall, a merge into a new
// level, the first time a level of a kind is reached, and a tap on one of the player's units. The
// battle raises each one synchronously, at the moment it happens, to every listener in the order
// they subscribed; it never learns who listens, so nothing below the game flow reaches up to it.
#pragma once

#include <cstdint>
#include <vector>

#include "board/monster_type.h"

class HeroActionController;
class Monster;

class BattleListener {
 public:
  // A standing unit is struck; its hit points are not yet lowered.
  virtual void OnUnitHit(Monster& unit) { (void)unit; }
  // A hero rig starts its fall.
  virtual void OnHeroFalls(HeroActionController& rig) { (void)rig; }
  // The unit's hit points reached zero: it has fallen and goes two seconds later.
  virtual void OnUnitDied(Monster& unit) { (void)unit; }
  // The unit another one was dropped on has just risen a level; its light burst is out.
  virtual void OnUnitMerged(Monster& unit) { (void)unit; }
  // No unit of the saved army stood at this level of this kind before the merge that reached it.
  virtual void OnLevelFirstReached(MonsterType type, std::int32_t level) {
    (void)type;
    (void)level;
  }
  // The player pressed and released one of their units on its cell without dragging it.
  virtual void OnUnitTapped(Monster& unit) { (void)unit; }

 protected:
  ~BattleListener() = default;
};

class BattleEvents {
 public:
  BattleEvents() = delete;

  // Keeps a listener subscribed while it lives; empty when default-made or moved from.
  class Subscription {
   public:
    Subscription() = default;
    explicit Subscription(BattleListener* listener) : listener_(listener) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    void Reset();
    explicit operator bool() const { return listener_ != nullptr; }

   private:
    BattleListener* listener_ = nullptr;
  };

  [[nodiscard]] static Subscription Subscribe(BattleListener& listener);

  static void UnitHit(Monster& unit);
  static void HeroFalls(HeroActionController& rig);
  static void UnitDied(Monster& unit);
  static void UnitMerged(Monster& unit);
  static void LevelFirstReached(MonsterType type, std::int32_t level);
  static void UnitTapped(Monster& unit);

 private:
  template <typename Call>
  static void Raise(Call call);
  static void Unsubscribe(BattleListener* listener);

  static std::vector<BattleListener*>& Listeners();
};
