// One group of a rig's level-dependent pieces: item i is shown at rig level i; past its last item
// a group keeps showing the last; a null slot shows nothing at that level.
#pragma once

#include <vector>

namespace engine {
class GameObject;
}

struct HeroObjectPerLevel {
  std::vector<engine::GameObject*> items;
};
