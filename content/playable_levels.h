// The unit levels the game can play: those both stat sheets hold. A saved army or a layout that
// names another level is played at the nearest of these, so every unit has stats and can die.
#pragma once

#include <cstdint>
#include <set>

struct SerializableSet;

class PlayableLevels {
 public:
  PlayableLevels() = delete;

  // The levels held by both loaded sheets.
  static std::set<std::int32_t> Held();
  // The levels held by both sheets of a content asset.
  static std::set<std::int32_t> Held(const SerializableSet& sheets);
  // The held level nearest to `level` (the lower one on a tie); `level` itself when it is held or
  // when no level is.
  static std::int32_t Nearest(std::int32_t level, const std::set<std::int32_t>& held);
  static std::int32_t Nearest(std::int32_t level) { return Nearest(level, Held()); }
};
