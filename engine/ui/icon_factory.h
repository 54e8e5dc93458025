// The HUD's pictures, drawn in code from shapes (anti-aliased signed distances), white-on-clear or
// in their own colours; each is made once per size and shared.
#pragma once

#include "engine/ui/texture.h"

namespace engine {

class IconFactory {
 public:
  static constexpr int DEFAULT_SIZE = 128;

  static TexturePtr Coin(int size = DEFAULT_SIZE);        // gold coin with a rim and a star
  static TexturePtr Video(int size = DEFAULT_SIZE);       // film camera: body and lens cone
  static TexturePtr Settings(int size = DEFAULT_SIZE);    // gear with eight teeth
  static TexturePtr Collection(int size = DEFAULT_SIZE);  // fanned stack of cards
  static TexturePtr Hand(int size = DEFAULT_SIZE);        // pointing hand, finger up
  static TexturePtr DragHint(int size = DEFAULT_SIZE);    // curved arrow of a drag
  static TexturePtr Check(int size = DEFAULT_SIZE);
  static TexturePtr Cross(int size = DEFAULT_SIZE);
  static TexturePtr Lock(int size = DEFAULT_SIZE);
  static TexturePtr Star(int size = DEFAULT_SIZE);
  static TexturePtr Arrow(int size = DEFAULT_SIZE);  // pointing down, e.g. a multiplier marker
  // A white disc, for tinting into dots and round badges.
  static TexturePtr Circle(int size = DEFAULT_SIZE);
};

}  // namespace engine
