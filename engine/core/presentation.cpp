#include "engine/core/presentation.h"

#include "engine/core/world.h"

namespace engine {
namespace {

// Kept as a system of the world, so it ends with its world and a new world starts drawn.
struct Watched {
  bool drawn = true;
};

}  // namespace

bool Presentation::Drawn(const World& world) {
  const Watched* watched = world.FindSystem<Watched>();
  return !watched || watched->drawn;
}

bool Presentation::Drawn() {
  return !World::HasCurrent() || Drawn(World::Current());
}

void Presentation::SetDrawn(World& world, bool drawn) {
  world.System<Watched>().drawn = drawn;
}

}  // namespace engine
