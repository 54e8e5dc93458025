#include "engine/render/gl_renderer_name.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {

std::string GlRendererName() {
  // WebGL answers GL_RENDERER with the browser's own name; the debug extension, where the browser
  // offers it, gives the driver's (SwiftShader's, on a machine without a GPU).
  char* name = reinterpret_cast<char*>(EM_ASM_INT({
    var gl = GLctx;
    if (!gl) return 0;
    var info = gl.getExtension("WEBGL_debug_renderer_info");
    var text = gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
    return text ? stringToNewUTF8(String(text)) : 0;
  }));
  if (!name) return "";
  std::string result(name);
  std::free(name);
  return result;
}

}  // namespace engine
