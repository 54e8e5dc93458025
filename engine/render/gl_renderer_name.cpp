/*
 * Asks the current GL context for its renderer string, turning null into empty text.
 */
#include "engine/render/gl_renderer_name.h"

#include "engine/render/gl.h"

namespace engine {

std::string GlRendererName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace engine
