// Whether anything draws a world's pictures. A headless run or a simulation of fights says no:
// animation then writes a rig's pose only where a node of it is read, and effects keep only what
// game logic can tell (whether they still play), never where their particles or ribbons are.
// Nothing the game decides depends on the answer: a fight ends the same to the bit either way.
#pragma once

namespace engine {

class World;

class Presentation {
 public:
  // Of the current world; true without a world or when nobody said otherwise.
  static bool Drawn();
  static bool Drawn(const World& world);
  // A rig's pose left unwritten while the world was not drawn is written at its next animation
  // step once it is drawn again, before the frame is drawn.
  static void SetDrawn(World& world, bool drawn);
};

}  // namespace engine
