// The one place the OpenGL ES 3.0 headers come in; everything that includes it lives in
// engine/render.
#pragma once

#include <GLES3/gl3.h>
