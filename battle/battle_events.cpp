/*
 * Delivers battle events to subscribed listeners, synchronously and in the order they subscribed.
 * Subscribe adds a raw pointer to one shared list and returns a Subscription, whose end takes it
 * out again. The event methods differ only in the callback they pass to Raise.
 */
#include "battle/battle_events.h"

#include <algorithm>
#include <utility>

// Leaves the source empty, so its destructor does not unsubscribe the listener that has moved
// here.
BattleEvents::Subscription::Subscription(Subscription&& other) noexcept
    : listener_(std::exchange(other.listener_, nullptr)) {}

BattleEvents::Subscription& BattleEvents::Subscription::operator=(Subscription&& other) noexcept {
  // Without this test a self-move would reset the subscription it is meant to keep.
  if (this != &other) {
    Reset();
    listener_ = std::exchange(other.listener_, nullptr);
  }
  return *this;
}

BattleEvents::Subscription::~Subscription() {
  Reset();
}

void BattleEvents::Subscription::Reset() {
  // The member is cleared as the pointer is handed over, so a second Reset, or the destructor
  // after one, does nothing.
  if (listener_) BattleEvents::Unsubscribe(std::exchange(listener_, nullptr));
}

std::vector<BattleListener*>& BattleEvents::Listeners() {
  // Built on first use, so it is ready whenever the first listener subscribes.
  static std::vector<BattleListener*> listeners;
  return listeners;
}

BattleEvents::Subscription BattleEvents::Subscribe(BattleListener& listener) {
  Listeners().push_back(&listener);
  return Subscription(&listener);
}

void BattleEvents::Unsubscribe(BattleListener* listener) {
  auto& all = Listeners();
  all.erase(std::remove(all.begin(), all.end(), listener), all.end());
}

template <typename Call>
void BattleEvents::Raise(Call call) {
  // A listener may subscribe or leave while it is told (a death that ends the level tears down
  // the board): the round goes to those subscribed when it began and still subscribed.
  const std::vector<BattleListener*> round = Listeners();
  for (BattleListener* listener : round) {
    const auto& now = Listeners();
    // Only the pointer is compared before the call, so a listener that is gone is not touched.
    // With A, B and C subscribed, if A removes B, then B is skipped and C is still told.
    if (std::find(now.begin(), now.end(), listener) != now.end()) call(*listener);
  }
}

void BattleEvents::UnitHit(Monster& unit) {
  Raise([&](BattleListener& l) { l.OnUnitHit(unit); });
}

void BattleEvents::HeroFalls(HeroActionController& rig) {
  Raise([&](BattleListener& l) { l.OnHeroFalls(rig); });
}

void BattleEvents::UnitDied(Monster& unit) {
  Raise([&](BattleListener& l) { l.OnUnitDied(unit); });
}

void BattleEvents::UnitMerged(Monster& unit) {
  Raise([&](BattleListener& l) { l.OnUnitMerged(unit); });
}

void BattleEvents::LevelFirstReached(MonsterType type, std::int32_t level) {
  Raise([&](BattleListener& l) { l.OnLevelFirstReached(type, level); });
}

void BattleEvents::UnitTapped(Monster& unit) {
  Raise([&](BattleListener& l) { l.OnUnitTapped(unit); });
}
