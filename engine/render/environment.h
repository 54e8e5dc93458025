// The sky, sun, ambient light and fog of a scene, as a component the renderer looks up. A scene
// without one is drawn under a plain sky of the camera's background colour.
#pragma once

#include "engine/core/component.h"
#include "engine/render/render_environment.h"

namespace engine {

class Environment : public Component {
 public:
  RenderEnvironment settings;
};

}  // namespace engine
