// Every sound clip of the game, by the name the game loads it with (<name>.wav).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/synth/synth.h"

namespace synth {

struct ClipRecipe {
  std::string name;
  std::function<Buffer()> render;
};

const std::vector<ClipRecipe>& AllClips();

// The looping background tune; its length is a whole number of bars and its release tails wrap
// around to the start, so the loop has no seam.
Buffer BackgroundMusic();

}  // namespace synth
