// Shows what a camera sees (e.g. a 3D hero on a popup): the UI renderer draws `sourceCamera` into a
// render target of this element's pixel size every frame it is visible, and shows it tinted by
// `color`, by default without the sky, so what lies behind it on the popup shows around the model.
// Without a camera it shows `texture` when one is set, otherwise nothing. Headless runs draw
// nothing. The camera should have rendersToTexture set so it is never taken as the main one.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/texture.h"

namespace engine {

class RawImage : public Graphic {
 public:
  RawImage() { raycastTarget = false; }

  Ref<Camera> sourceCamera;
  TexturePtr texture;
  // Leaves out the camera's sky (what the camera drew on no mesh), with smooth model edges.
  bool transparentBackground = true;
};

}  // namespace engine
