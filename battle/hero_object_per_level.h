// One group of a rig's level-dependent pieces: item i is shown at rig level i; past its last item
// a group keeps showing the last; a null slot shows nothing at that level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class GameObject;
}

struct HeroObjectPerLevel {
  std::vector<engine::GameObject*> items;
  // Where set, makes item i (null for none) the first time level i is shown, so a unit carries only
  // the pieces of the levels it has shown; items[i] is null until then.
  std::function<engine::GameObject*(int item)> make;

  // The piece of item i, made now if it is due.
  engine::GameObject* Piece(std::size_t i) {
    if (make && i < 64 && !(made_ >> i & 1)) {
      made_ |= std::uint64_t{1} << i;
      if (!items[i]) items[i] = make(static_cast<int>(i));
    }
    return items[i];
  }

  std::uint64_t made_ = 0;  // bit i: item i was asked of make
};
